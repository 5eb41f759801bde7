#pragma once
// The debug protocol: the program's running log, newest line first. Every
// module reports what it did and what failed through DebugLog. The protocol
// lives in memory (the debug window shows it) and is written to a file on
// request, on errors and at shut-down.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

// Set to 1 as the first step of the debug window's creation and never
// cleared. While it is 0, DebugLog and SaveDebugProtocol do nothing. At
// process start it is 0; ResetDebugProtocol (and with it ResetSharedState)
// sets it to 1 so that a reset protocol always records.
extern uint8_t DebugFormCreated;
// 1 while the debug command dialog exists (kept by its owner, as the flags
// of StartUp.h).
extern uint8_t DebugCommandFormCreated;
// Set at start-up when the first argument is "DEBUGMODE": the debug window's
// creation then saves the protocol at once.
extern uint8_t DebugMode;
// Whether the debug window is shown (the game clock's tick idles meanwhile).
extern bool DebugWindowShown;

// The most lines the protocol holds before it clears itself.
inline constexpr size_t kDebugProtocolMaxLines = 3000;

// Adds a time-stamped line on top of the protocol. A text holding CR LF line
// breaks occupies as many protocol lines. Never fails towards its caller.
void DebugLog(std::string_view text);
// Logs the prefix and then a text from outside the program (a field of a
// file, a name typed elsewhere) cleaned as a shown name is (ShownName): no
// line break, control character or direction mark, so it never forges a
// protocol line.
void DebugLogOutside(std::string_view prefix, std::string_view outside);
// Logs the text at once while the protocol records; before the debug window
// exists (when DebugLog drops lines) it is held until LogHeldDebugLines.
void DebugLogWhenRecording(std::string_view text);
// Logs the held lines, oldest first, and forgets them (the debug window's
// creation calls it once the protocol records).
void LogHeldDebugLines();

// Saves the protocol to its dated file in the program folder; does nothing
// when the protocol is empty. Never fails towards its caller.
void SaveDebugProtocol();

// Saves the protocol to "_debug_protocol_last.txt" in the program folder and
// logs "protocol save ok" or "protocol save error". Returns whether it was saved.
bool SaveShutDownProtocol();

// Writes the protocol (CR LF lines, newest first) to the given file through
// a temporary file in the same folder. Returns false on any failure.
bool WriteDebugProtocolFile(const std::filesystem::path& file);

// File name of the automatic dated save, from LocalNow.
std::string DatedProtocolFileName();
// File name proposed to the user by the Save command, from LocalNow.
std::string UserProtocolFileName();

// Empties the protocol, without logging anything.
void ClearDebugProtocol();

// The protocol's entries, newest first: one per DebugLog call, each the time
// stamp, a blank and the text (which may hold CR LF line breaks).
const std::deque<std::string>& DebugProtocolEntries();
// The protocol as one text: the entries joined by CR LF.
std::string DebugProtocolText();
// The number of protocol lines (line breaks inside an entry counted).
size_t DebugProtocolLineCount();
// The length of the protocol's whole text in bytes, each line counted with
// its CR LF.
size_t DebugProtocolByteCount();
// The debug window's title: caption 0046 and the line, byte and free figures.
std::string DebugProtocolTitle();

// Told after every change of the protocol (the debug window listens).
class IDebugProtocolView {
 public:
  virtual ~IDebugProtocolView() = default;
  virtual void DebugProtocolChanged() = 0;
};
void SetDebugProtocolView(IDebugProtocolView* view);

// The text of the newest entry, without its time stamp ("" when empty).
std::string NewestDebugLine();

// Whether some entry's text (without its time stamp) contains the given text.
bool DebugLogContains(std::string_view text);

// Empties the protocol and makes it record (DebugFormCreated := 1).
void ResetDebugProtocol();

}  // namespace qv
