/*
 * Checks and decodes the bytes of texts read from files. Utf8SequenceLength validates one
 * sequence, and IsValidUtf8 walks the whole text with it. Text that fails is re-encoded byte by
 * byte as Windows-1252 through AppendUtf8. ShownName makes that choice first, then drops, per code
 * point, the characters a name must not show.
 */
#include "base/TextDecoding.h"

#include <algorithm>
#include <cstdint>

namespace qv {
namespace {

// The characters of the bytes 0x80 to 0x9F; 0xFFFD where the code page has none.
constexpr uint16_t kHighControls[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Writes one to three bytes, so it covers code points below 0x10000 only; each value given to it
// here, a byte or a table entry, is below that.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The code point of the well-formed sequence of length len at s[i].
uint32_t CodePointAt(std::string_view s, size_t i, size_t len) {
  static constexpr unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // The mask is indexed by sequence length: the lead byte keeps 7, 5, 4 or 3 payload bits, and
  // each following byte adds 6.
  uint32_t cp = static_cast<unsigned char>(s[i]) & kLeadMask[len];
  for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

bool IsHiddenFromNames(uint32_t cp) {
  // U+2028 and U+2029 break lines like the controls do.
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

size_t Utf8SequenceLength(std::string_view s, size_t i) {
  // i must be inside s, as s[i] is read before any size check.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t len;
  uint32_t cp, min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as none: C3 as the last byte gives 0.
  if (s.size() - i < len) return 0;
  for (size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, values above U+10FFFF and surrogates are refused: C0 80 decodes to 0, below
  // the two-byte minimum of 0x80, and ED A0 80 decodes to 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool IsValidUtf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = Utf8SequenceLength(bytes, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  // Bytes from 0xA0 up take two output bytes and most of 0x80..0x9F take three, so half as much
  // again is reserved.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // 0xE9, for example, is passed as U+00E9 and written as C3 A9.
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
  }
  return out;
}

std::string Utf8OrWindows1252(std::string_view bytes) {
  // One malformed byte anywhere sends the whole text through Windows-1252, valid multi-byte parts
  // included.
  return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::string ShownName(std::string_view bytes) {
  const std::string text = Utf8OrWindows1252(bytes);
  std::string shown;
  for (size_t i = 0; i < text.size();) {
    // The decoded text is well-formed, so the length found here is at least 1; the floor of 1
    // keeps the loop advancing in any case.
    const size_t len = std::max<size_t>(Utf8SequenceLength(text, i), 1);
    if (!IsHiddenFromNames(CodePointAt(text, i, len))) shown.append(text, i, len);
    i += len;
  }
  return shown;
}

}  // namespace qv
