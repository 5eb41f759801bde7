/*
 * Holds every caption text in one store built from kCaptionTable on first use, with a table from
 * key to text index and the indexes of the first three entries without a valid key, which serve as
 * formula questions. Lookups, placeholder filling and replacement all go through that store.
 * SetEnglishCaptions puts back the English texts of the keyed entries.
 */
#include "base/FCap.h"

#include <array>
#include <cstdint>

#include "base/FData.h"

namespace qv {
namespace {

struct TCaptionStore {
  std::array<std::string, kCaptionCount> texts;
  std::array<int16_t, kMaxCaptionKey + 1> indexOfKey{};  // -1 for the gaps
  std::array<int16_t, 3> questionIndex{};

  // Entries with a key outside 0 to kMaxCaptionKey become questions in table order; only three are
  // kept. For a repeated key the later entry wins.
  TCaptionStore() {
    indexOfKey.fill(-1);
    int question = 0;
    for (int i = 0; i < kCaptionCount; ++i) {
      texts[i] = kCaptionTable[i].english;
      const int key = kCaptionTable[i].key;
      if (key >= 0 && key <= kMaxCaptionKey)
        indexOfKey[key] = static_cast<int16_t>(i);
      else if (question < 3)
        questionIndex[question++] = static_cast<int16_t>(i);
    }
  }
};

// Built on first use, so other modules may read captions during their own
// static initialisation.
TCaptionStore& Store() {
  static TCaptionStore store;
  return store;
}

}  // namespace

bool IsCaptionKey(int key) {
  return key >= 0 && key <= kMaxCaptionKey && Store().indexOfKey[key] >= 0;
}

// An unknown key gives one shared empty string; the references returned stay valid because both
// strings are static.
const std::string& Caption(int key) {
  static const std::string empty;
  if (!IsCaptionKey(key)) return empty;
  TCaptionStore& store = Store();
  return store.texts[store.indexOfKey[key]];
}

// Replaces "%1" to "%9" with the matching value: "Won in %1 s" with {"12"} gives "Won in 12 s"; a
// % whose digit has no value is copied as it stands.
std::string Caption(int key, std::initializer_list<std::string_view> values) {
  const std::string& text = Caption(key);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const size_t value = next >= '1' && next <= '9' ? static_cast<size_t>(next - '1') : values.size();
    if (text[i] == '%' && value < values.size()) {
      out += values.begin()[value];
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

const std::string& FormulaQuestion(TFormulaQuestion question) {
  TCaptionStore& store = Store();
  // A question number outside 0 to 2 is read as 0.
  const int q = question >= 0 && question < 3 ? question : 0;
  return store.texts[store.questionIndex[q]];
}

// Only four decimal digits naming an existing key are accepted: "0046" gives 46.
int CaptionKeyFromText(std::string_view text) {
  if (text.size() != 4) return kNoCaptionKey;
  int key = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return kNoCaptionKey;
    key = key * 10 + (c - '0');
  }
  return IsCaptionKey(key) ? key : kNoCaptionKey;
}

bool SetCaption(int key, std::string text) {
  if (!IsCaptionKey(key)) return false;
  TCaptionStore& store = Store();
  store.texts[store.indexOfKey[key]] = std::move(text);
  return true;
}

// Entries whose key is kNoCaptionKey keep their current text.
void SetEnglishCaptions() {
  TCaptionStore& store = Store();
  for (int i = 0; i < kCaptionCount; ++i)
    if (kCaptionTable[i].key != kNoCaptionKey) store.texts[i] = kCaptionTable[i].english;
}

QV_SHARED_RESET(SetEnglishCaptions);
QV_SHARED_PART_OF(SetEnglishCaptions, Store());

}  // namespace qv
