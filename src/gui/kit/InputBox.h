#pragma once
// The one-line input box the program asks for a text with.

#include <QWidget>

#include <optional>
#include <string>

namespace qv {

// Asks for one line of text over `parent`, the box titled `caption` with
// `prompt` above a field that starts with `defaultText`; nullopt when the
// player cancels.
std::optional<std::string> InputBox(QWidget* parent, const std::string& caption, const std::string& prompt,
                                    const std::string& defaultText);

}  // namespace qv
