#pragma once
// What the secondary (tool) windows share: the window they belong to (the
// main window unless another owns them), kept above it by the window manager
// at every moment (no Qt parent, so disabling the main window never reaches
// them) and shown normally, never mapped minimised; minimised and brought
// back with their owner, and never left minimised alone when they have no
// minimise box of their own (the window manager is told they have none); the
// main window disabled while one of them is in use and enabled and shown
// again when it is left, and the keyboard given back to the owner when the
// window closes.
//
// A second base next to the window's Qt class (QWidget, QDialog or
// QMainWindow), so that each window keeps its own Qt base and event handlers.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "flows/WindowFlows.h"

namespace qv {

class TToolWindow : public IWindowOverMain {
 public:
  explicit TToolWindow(QWidget& window);
  virtual ~TToolWindow() = default;
  TToolWindow(const TToolWindow&) = delete;
  TToolWindow& operator=(const TToolWindow&) = delete;

  // Records the main window, which is also the window's owner unless
  // SetOwner names another.
  virtual void SetMainWindow(QWidget* mainWindow);
  QWidget* MainWindow() const { return mainWindow_; }
  // The window this one belongs to: it stands above it from its next showing
  // on (at once when it is already shown), and again whenever the owner is
  // shown or its native window is made anew.
  void SetOwner(QWidget* owner);
  QWidget* Owner() const { return owner_ != nullptr ? owner_.data() : mainWindow_.data(); }

 protected:
  // The main window is disabled while this window is in use...
  void DisableMainWindow();
  // ...and enabled and shown again when it is left.
  void ShowMainWindow() override;
  // Leaves the window for the main window: the main window enabled and
  // shown, this window hidden and the counters window shown or hidden as the
  // player chose.
  void LeaveToMainWindow() override;

 private:
  // Watches the window (its owner is set each time it shows, as its native
  // window may have been made anew since; the keyboard goes back when it
  // hides) and its owner (shown or made anew, it would cover the window).
  class TShowWatch : public QObject {
   public:
    explicit TShowWatch(TToolWindow& tool) : tool_(tool) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    TToolWindow& tool_;
  };

  void WatchOwner(QWidget* previous);
  void KeepAboveOwner();
  // Waits (at most `waits` short steps) until the owner is on the screen.
  void OwnerShownAgain(int waits);
  void GiveFocusBack();
  void FollowOwner();
  void RefuseMinimiseAlone();

  QWidget& window_;
  QPointer<QWidget> mainWindow_;
  QPointer<QWidget> owner_;
  TShowWatch showWatch_;
};

// The stay-on-top hint when the player chose "Always on Top", else none: it
// is what puts the program's windows above other programs.
Qt::WindowFlags AlwaysOnTopFlag();

// Makes every window of the program behave alike under a window manager: a
// box or dialog gives the keyboard back to the window that opened it when it
// closes, stays on top with it when that one does, Esc in an open drop-down
// list closes only the list, and Enter on a focused button clicks it as Space
// does. Installed once on the application by the main window and the first
// secondary window; harmless to call again.
void InstallWindowManners();

// Activates `window` (raised, with the keyboard) once the events in flight
// are handled: closing a window first lets the window manager pick another.
void ActivateSoon(QWidget* window);

}  // namespace qv
