#pragma once
// Texts read from files: UTF-8 when the bytes are well-formed UTF-8, else
// the 8-bit Windows-1252 text older files hold.

#include <string>
#include <string_view>

namespace qv {

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
size_t Utf8SequenceLength(std::string_view s, size_t i);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(std::string_view bytes);

// The Windows-1252 bytes as UTF-8; the five bytes the code page leaves
// undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view bytes);

// The bytes as they are when they are valid UTF-8, else read as Windows-1252.
std::string Utf8OrWindows1252(std::string_view bytes);

// A name read from a file as it may be shown: UTF-8 as above, without control
// characters (C0, DEL, C1), the line and paragraph separators (U+2028,
// U+2029) and the invisible marks and overrides that change the writing
// direction (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), so
// that no name shows boxes, breaks its line or runs backwards.
std::string ShownName(std::string_view bytes);

}  // namespace qv
