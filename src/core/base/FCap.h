#pragma once
// The caption table: every user-visible text, English by default, replaced
// entry by entry by a language file.

#include <initializer_list>
#include <string>
#include <string_view>

#include "base/CaptionKeys.h"

namespace qv {

constexpr int kCaptionCount = 396;       // entries of the table
constexpr int kKeyedCaptionCount = 393;  // entries a language file can change
constexpr int kMaxCaptionKey = 405;      // keys run from 0 to 405, with gaps
constexpr int kNoCaptionKey = -1;

// One entry of the built-in English table (generated into CaptionTable.cpp).
struct TCaptionDef {
  int key;  // kNoCaptionKey for the entries no language file reaches
  const char* english;
};
extern const TCaptionDef kCaptionTable[kCaptionCount];

// The three entries without a key: the formula builder's questions. They keep
// their English text for the whole run.
enum TFormulaQuestion { fqNameLikeMyName = 0, fqNoFormula = 1, fqUnknownVariables = 2 };
const std::string& FormulaQuestion(TFormulaQuestion question);

// The current text of the caption with the given four-digit key (108 for
// "0108"); an empty text for a number that is no key.
const std::string& Caption(int key);

// The same with values put in: "%1" stands for the first value, "%2" for
// the second, ... (up to "%9"); a mark without a value stays as it is. A
// language file may move the marks, so a value can be anywhere in the text.
std::string Caption(int key, std::initializer_list<std::string_view> values);

// Whether the number is one of the table's keys.
bool IsCaptionKey(int key);

// The key written as a language file writes it: exactly four decimal digits
// naming a key ("0046" gives 46); kNoCaptionKey otherwise.
int CaptionKeyFromText(std::string_view text);

// Replaces the current text of a keyed caption; false when the number is no key.
bool SetCaption(int key, std::string text);

// Puts every keyed caption back to its English text.
void SetEnglishCaptions();

}  // namespace qv
