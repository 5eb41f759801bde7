#pragma once
// The player panel's country flags: small pictures drawn by our own code
// from a table of stripes, crosses and emblems. A flag too intricate for
// that is a light plate labelled with the country's two-letter code.

#include <QImage>

namespace qv {

inline constexpr int kFlagWidth = 18;
inline constexpr int kFlagHeight = 12;

// The flag of a country number (1 to 83); a null image for 0 and for any
// number outside the country table.
const QImage& FlagPicture(int country);

// Whether the country's flag is the labelled plate.
bool FlagIsLabelled(int country);

}  // namespace qv
