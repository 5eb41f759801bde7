#pragma once
// The debug protocol: a log of the program's own lines, newest first.

#include <string>
#include <string_view>

namespace qv {

// Adds a line to the debug protocol.
void DebugLog(std::string_view text);

// The text of the newest line, without its time stamp ("" when empty).
std::string NewestDebugLine();

// Whether some line's text (without its time stamp) contains the given text.
bool DebugLogContains(std::string_view text);

// Empties the protocol.
void ResetDebugProtocol();

}  // namespace qv
