#pragma once
// Faces the windows name by family. Where the named family is not installed,
// the face of the same metrics that free systems ship in its place is taken
// by name, so text keeps the widths it was laid out for and the font
// database finds the face directly instead of searching its substitution
// rules for the whole fallback list.

#include <QFont>

namespace qv {

// Arial at the given pixel size, or Liberation Sans or Arimo (both with
// Arial's metrics), or Nimbus Sans (Helvetica's, whose widths Arial shares:
// the sans-serif face a fresh Debian has); with none of them, Arial as
// fontconfig substitutes it.
QFont ArialFace(int pixelSize);

}  // namespace qv
