#pragma once
// The caption table: every user-visible text, English by default, replaced
// entry by entry by a language file.

#include <string>

namespace qv {

// The current text of the caption with the given four-digit key (108 for "0108").
const std::string& Caption(int key);

// Puts every caption back to its English text.
void SetEnglishCaptions();

}  // namespace qv
