/* The C interface between the program and its plug-ins.
 *
 * A plug-in is a shared library in the "plugins" folder of the program folder
 * that exports `void InitPlugin(QvHost* host)` with C linkage. InitPlugin is
 * called once at start-up on the user-interface thread; the host stays valid
 * for the life of the process and the library is never unloaded. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct QvHost QvHost;

/* Called on a click on a menu item the plug-in added: the Data given with the
 * item and the menu item (an opaque pointer) as the sender. */
typedef void (*QvPluginClick)(void* data, void* sender);

/* The host's operations, in this slot order. */
typedef struct QvHostTable {
  /* slot 0: the application object (opaque). */
  void* (*GetApplication)(QvHost* host);
  /* slot 1: appends an item to the Plugins menu. The caption is copied; a
   * null caption counts as empty. */
  void (*AddPluginMenuItem)(QvHost* host, const char* caption, QvPluginClick code, void* data);
} QvHostTable;

/* Seen from a plug-in, the host is a record whose first field points to its
 * operations; the rest is the program's own. */
struct QvHost {
  const QvHostTable* table;
};

typedef void (*QvInitPlugin)(QvHost* host);

#ifdef __cplusplus
}
#endif
