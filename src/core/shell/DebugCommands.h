#pragma once
// The maintenance commands typed into the debug command dialog: the command
// names, completion of a typed prefix, dispatch through a table of handlers,
// and the processor speed measurement.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The seven command names in sorted order (the dialog's list).
const std::vector<std::string>& DebugCommandNames();

// The text of the command box with its selection.
struct TCommandBoxState {
  std::string text;
  size_t selStart = 0;  // the caret
  size_t selLength = 0;
  bool operator==(const TCommandBoxState&) const = default;
};

// The box after the user changed its text to `typed`: the first command (in
// sorted order) that begins with the text, case-insensitively, is proposed,
// with the part not typed selected. An empty text proposes nothing.
TCommandBoxState CompleteDebugCommand(std::string_view typed);

// The box after Backspace with the caret at byte `caret`: the text before the
// caret less its last (UTF-8) character, completed again. So Backspace removes the
// last typed character together with the proposed completion.
TCommandBoxState DebugCommandBackspace(std::string_view text, size_t caret);

// The command dialog's top-left corner: centred over the debug window (the
// fractions dropped), then kept on the screen, left before top.
struct TDialogPlace {
  int left = 0;
  int top = 0;
  bool operator==(const TDialogPlace&) const = default;
};
TDialogPlace CommandDialogPlace(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight, int dialogWidth,
                                int dialogHeight, int screenWidth, int screenHeight);

// Logs "processing debug command \"<text in lower case>\"".
void LogProcessingDebugCommand(std::string_view text);

// Runs the command named exactly `text` (case-sensitive); any other text
// logs "unknown debug command \"<text in lower case>\"".
void DispatchDebugCommand(std::string_view text);

// Replaces the handler of a command (an unknown name is ignored). The six
// distribution-table commands are wired here by the engine; until then they
// log that they are not available.
using DebugCommandHandler = std::function<void()>;
void SetDebugCommandHandler(std::string_view name, DebugCommandHandler handler);

// Puts every handler back to its default.
void ResetDebugCommands();

// The processor's time-stamp counter rate in MHz, measured against the
// monotonic clock over the given window (0 when no counter is available).
double MeasureCpuSpeed(std::chrono::milliseconds window = std::chrono::milliseconds(500));

// MHz from two counter readings and the monotonic nanoseconds between them
// (0 when no time passed).
double CpuSpeedFromSamples(uint64_t ticksBefore, uint64_t ticksAfter, int64_t elapsedNanoseconds);

// "CPU speed = " + the measured rate (up to 15 significant digits, decimal
// comma) + " MHz" for the given rate.
std::string CpuSpeedLine(double mhz);

// Logs the measured processor speed.
void LogCpuSpeed();

}  // namespace qv
