/*
 * Draws every board, LED and face picture pixel by pixel into 32-bit RGB images and keeps each in
 * a static array, drawing it only the first time it is asked for through DrawnOnce. The public
 * getters map an unknown skin to skin 0 and an out-of-range index to a default picture before
 * anything is drawn. A cell picture starts from an open or a closed base and has a number, mine,
 * cross or flag layered on it. An LED glyph sorts every pixel into one of seven segments and
 * colours it lit or dim by the glyph's segment mask. A face is a button with eyes and a mouth
 * inked over it.
 */
#include "gui/kit/Pictures.h"

#include <array>
#include <cmath>
#include <cstring>

#include "engine/GameState.h"

namespace qv {
namespace {

// Cell pictures are 16 x 16; the mine's centre of 8.0 and the cross's loop bounds are worked out
// for this size.
constexpr int kCell = 16;
constexpr int kGlyphW = 13;
constexpr int kGlyphH = 23;
constexpr int kFace = 26;

// The colours of one board skin.
struct TBoardPalette {
  // `face` fills a closed cell's body, `light` and `shadow` are its raised edges, `open` fills an
  // opened cell and `openLine` draws that cell's top and left line.
  QRgb face, light, shadow, open, openLine;
};
constexpr TBoardPalette kBoardPalettes[2] = {
    {0xffc0c0c0, 0xffffffff, 0xff808080, 0xffc0c0c0, 0xff808080},  // classic grey
    {0xff6f8fb8, 0xffb4c8e4, 0xff3c5478, 0xffe2e2dc, 0xffa8a8a0},  // slate blue
};
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kRed = 0xffff0000;
// MakeCell looks up this table and kNumberGlyphs by the cell state itself, so entry 0 is never
// read for a number.
constexpr QRgb kNumberColours[9] = {0,          0xff0000ff, 0xff008000, 0xffff0000, 0xff000080,
                                    0xff800000, 0xff008080, 0xff000000, 0xff808080};

// 8 x 9 bitmaps of the numbers 1..8 and the question mark ('#' is ink).
const char* const kNumberGlyphs[10][9] = {
    {},
    {"...##...", "..###...", ".####...", "...##...", "...##...", "...##...", "...##...", "...##...",
     ".######."},
    {".######.", "##....##", "......##", "....###.", "..###...", ".##.....", "##......", "##......",
     "########"},
    {".######.", "##....##", "......##", "...####.", "......##", "......##", "......##", "##....##",
     ".######."},
    {"....###.", "...####.", "..##.##.", ".##..##.", "##...##.", "########", ".....##.", ".....##.",
     ".....##."},
    {"########", "##......", "##......", "#######.", "......##", "......##", "......##", "##....##",
     ".######."},
    {".######.", "##....##", "##......", "#######.", "##....##", "##....##", "##....##", "##....##",
     ".######."},
    {"########", "......##", ".....##.", "....##..", "...##...", "...##...", "..##....", "..##....",
     "..##...."},
    {".######.", "##....##", "##....##", ".######.", "##....##", "##....##", "##....##", "##....##",
     ".######."},
    {".######.", "##....##", "......##", "....###.", "...##...", "...##...", "........", "...##...",
     "...##..."},
};
// Row 9 of kNumberGlyphs holds the question mark, after the rows for 1 to 8.
constexpr int kQuestionGlyph = 9;

QImage NewImage(int w, int h, QRgb fill) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(fill);
  return image;
}

// Each row's width comes from its string, read up to its terminator. Only the '#' pixels are set,
// so the base picture shows through everywhere else.
void Stamp(QImage& image, int x0, int y0, const char* const* rows, int rowCount, QRgb colour) {
  for (int y = 0; y < rowCount; ++y)
    for (int x = 0; rows[y][x] != '\0'; ++x)
      if (rows[y][x] == '#') image.setPixel(x0 + x, y0 + y, colour);
}

// An opened cell: flat, with a one-pixel line on its top and left edges.
QImage OpenCell(const TBoardPalette& p, QRgb fill) {
  QImage image = NewImage(kCell, kCell, fill);
  for (int i = 0; i < kCell; ++i) {
    image.setPixel(i, 0, p.openLine);
    image.setPixel(0, i, p.openLine);
  }
  return image;
}

// A closed cell: raised, two-pixel light top/left and shadow bottom/right.
QImage ClosedCell(const TBoardPalette& p) {
  QImage image = NewImage(kCell, kCell, p.face);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      // Where both bands meet (the top-right and bottom-left corners), the anti-diagonal splits
      // them. For example, (14,0) has x+y = 14 < 15, so it is light, while (15,0) and (14,1) are
      // shadow.
      const bool lightBand = x < 2 || y < 2;
      const bool shadowBand = x >= kCell - 2 || y >= kCell - 2;
      if (lightBand && shadowBand)
        image.setPixel(x, y, x + y < kCell - 1 ? p.light : p.shadow);
      else if (lightBand)
        image.setPixel(x, y, p.light);
      else if (shadowBand)
        image.setPixel(x, y, p.shadow);
    }
  return image;
}

void DrawMine(QImage& image) {
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      // A filled disc of radius 4.3 around (8,8). (12,8) gives 16 <= 18.49 and is inked; (12,10)
      // gives 20 and is not.
      const double dx = x - 8.0, dy = y - 8.0;
      if (dx * dx + dy * dy <= 4.3 * 4.3) image.setPixel(x, y, kBlack);
    }
  // The spikes run through the centre, 3..13 across and down, and the four dots that follow sit on
  // the diagonals.
  for (int i = 3; i <= 13; ++i) {
    image.setPixel(i, 8, kBlack);
    image.setPixel(8, i, kBlack);
  }
  for (int d : {4, 12}) {
    image.setPixel(d, 4, kBlack);
    image.setPixel(d, 12, kBlack);
  }
  // A 2 x 2 white highlight up and to the left of the centre.
  for (int y = 6; y <= 7; ++y)
    for (int x = 6; x <= 7; ++x) image.setPixel(x, y, kWhite);
}

void DrawFlag(QImage& image) {
  const char* const flag[10] = {"....##...", "..####...", "######...", "..####...", "....##...",
                                "......#..", "......#..", "....####.", "..#######", "..#######"};
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 9; ++x) {
      if (flag[y][x] != '#') continue;
      // The first five rows (the pennant) are red and the base rows are black, moved 3 pixels in
      // from the corner.
      image.setPixel(3 + x, 3 + y, y < 5 ? kRed : kBlack);
    }
  for (int y = 3; y <= 9; ++y) image.setPixel(9, y, kBlack);  // the pole
}

// The wrong flag's red cross over the mine.
void DrawCross(QImage& image) {
  // Each diagonal is two pixels wide. At i = 13 the widest reach is x = 14, still inside the
  // 16-pixel cell.
  for (int i = 2; i <= 13; ++i) {
    image.setPixel(i, i, kRed);
    image.setPixel(i + 1, i, kRed);
    image.setPixel(15 - i, i, kRed);
    image.setPixel(14 - i, i, kRed);
  }
}

// The image is taken by value and handed back, so draws nest. The wrong flag is a mine drawn first
// and then a cross over it.
QImage Drawn(QImage image, void (*draw)(QImage&)) {
  draw(image);
  return image;
}

// The 8-pixel glyph at x = 4 fills columns 4..11, centred in the cell. Numbers start at row 4; the
// question mark on a raised cell starts at row 3.
QImage WithGlyph(QImage image, int y0, int glyph, QRgb colour) {
  Stamp(image, 4, y0, kNumberGlyphs[glyph], 9, colour);
  return image;
}

// Numbered states are caught by the range test before the switch. `skin` must already be 0 or 1,
// as the getters ensure.
QImage MakeCell(int skin, int index) {
  const TBoardPalette& p = kBoardPalettes[skin];
  if (index >= cellOpen1 && index <= cellOpen8)
    return WithGlyph(OpenCell(p, p.open), 4, index, kNumberColours[index]);
  switch (index) {
    case cellClosed:
      return ClosedCell(p);
    case cellQuestion:
      return WithGlyph(ClosedCell(p), 3, kQuestionGlyph, kBlack);
    case cellExploded:
      return Drawn(OpenCell(p, kRed), DrawMine);
    case cellWrongFlag:
      return Drawn(Drawn(OpenCell(p, p.open), DrawMine), DrawCross);
    case cellMine:
      return Drawn(OpenCell(p, p.open), DrawMine);
    case cellQuestionPressed:
      return WithGlyph(OpenCell(p, p.open), 4, kQuestionGlyph, kBlack);
    case cellFlag:
      return Drawn(ClosedCell(p), DrawFlag);
    default:
      return OpenCell(p, p.open);  // cellOpen0 and cellClosedPressed
  }
}

// Seven segments a..g of a 13 x 23 glyph; each lit segment is a tapered bar.
enum { kA = 1, kB = 2, kC = 4, kD = 8, kE = 16, kF = 32, kG = 64 };
// Indexed by LED glyph: 0 is blank, 1 is minus, and digit d is at index d + 2.
constexpr uint8_t kSegments[kLedGlyphCount] = {
    0,                                 // blank
    kG,                                // minus
    kA | kB | kC | kD | kE | kF,       // 0
    kB | kC,                           // 1
    kA | kB | kG | kE | kD,            // 2
    kA | kB | kG | kC | kD,            // 3
    kF | kG | kB | kC,                 // 4
    kA | kF | kG | kC | kD,            // 5
    kA | kF | kG | kE | kC | kD,       // 6
    kA | kB | kC,                      // 7
    kA | kB | kC | kD | kE | kF | kG,  // 8
    kA | kB | kC | kD | kF | kG,       // 9
};

// The segment a pixel belongs to, 0 for the background.
int SegmentAt(int x, int y) {
  // Row r away from the edge spans x = 2+r..10-r. Segment a is y=1 at x 2..10, y=2 at 3..9, and
  // y=3 at 4..8; segment d counts upward from 21.
  auto hbar = [&](int top, bool downward) {  // rows narrowing away from the edge
    for (int r = 0; r < 3; ++r) {
      const int row = downward ? top + r : top - r;
      if (y == row && x >= 2 + r && x <= 10 - r) return true;
    }
    return false;
  };
  // Column c spans y0+c..y0+8-c. For segment f, x=1 covers y 2..10, x=2 covers 3..9, and x=3
  // covers 4..8. The right-hand bars count columns leftward from 11.
  auto vbar = [&](int col, bool inward, int y0) {  // columns narrowing inward
    for (int c = 0; c < 3; ++c) {
      const int column = inward ? col + c : col - c;
      if (x == column && y >= y0 + c && y <= y0 + 8 - c) return true;
    }
    return false;
  };
  if (hbar(1, true)) return kA;
  if (hbar(21, false)) return kD;
  // The middle bar tapers both ways: its full row 11 lies between the shorter rows 10 and 12.
  if (y == 11 && x >= 2 && x <= 10) return kG;
  if ((y == 10 || y == 12) && x >= 3 && x <= 9) return kG;
  if (vbar(1, true, 2)) return kF;
  if (vbar(11, false, 2)) return kB;
  if (vbar(1, true, 12)) return kE;
  if (vbar(11, false, 12)) return kC;
  return 0;
}

QImage MakeGlyph(int skin, int index) {
  // Only skin 1 has its own lit and dim colours; any other value draws with skin 0's.
  const QRgb lit = skin == 1 ? 0xff00ff40 : 0xffff0000;
  const QRgb dim = skin == 1 ? 0xff003010 : 0xff500000;
  QImage image = NewImage(kGlyphW, kGlyphH, kBlack);
  for (int y = 0; y < kGlyphH; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kGlyphW; ++x) {
      const int segment = SegmentAt(x, y);
      // Unlit segments are drawn dim rather than left black, so the whole 8 shape stays faintly
      // visible. A blank glyph is all dim.
      if (segment != 0) row[x] = (kSegments[index] & segment) ? lit : dim;
    }
  }
  return image;
}

constexpr QRgb kFaceYellow = 0xffffff00;
constexpr QRgb kFaceSilver = 0xffc0c0c0;

// Inks the face's features, moved by a pixel while the button is held down.
struct TFacePen {
  QImage& image;
  int offset;
  // The offset shifts both coordinates, so a pressed face moves one pixel down and to the right.
  void operator()(int x, int y) const { image.setPixel(x + offset, y + offset, kBlack); }
};

// A raised (or, held down, sunken) square with the yellow disc.
QImage FaceButton(bool down) {
  QImage image = NewImage(kFace, kFace, kFaceSilver);
  for (int i = 0; i < kFace; ++i) {
    // Held down, the edge colours swap (grey on top and left, white on bottom and right), which
    // makes the button look sunken instead of raised.
    image.setPixel(i, 0, down ? 0xff808080 : kWhite);
    image.setPixel(0, i, down ? 0xff808080 : kWhite);
    image.setPixel(i, kFace - 1, down ? kWhite : 0xff808080);
    image.setPixel(kFace - 1, i, down ? kWhite : 0xff808080);
  }
  const double c = down ? 13.5 : 12.5;  // held down, the face moves by a pixel
  for (int y = 1; y < kFace - 1; ++y)
    for (int x = 1; x < kFace - 1; ++x) {
      // A distance under 9.6 from the centre is yellow and one under 10.7 is the black rim. With c
      // = 12.5, pixel (12,3) is at about 9.51 and is yellow.
      const double d = std::hypot(x - c, y - c);
      if (d < 9.6)
        image.setPixel(x, y, kFaceYellow);
      else if (d < 10.7)
        image.setPixel(x, y, kBlack);
    }
  return image;
}

void DrawEyes(const TFacePen& dot, TFace face) {
  if (face == imf3) {  // won: sunglasses
    for (int x = 6; x <= 19; ++x) dot(x, 9);
    for (int y = 10; y <= 11; ++y)
      for (int x : {7, 8, 9, 10, 15, 16, 17, 18}) dot(x, y);
  } else if (face == imf4) {  // lost: crossed eyes
    // Each eye is an X made of two three-pixel diagonals crossing at (ex, 10).
    for (int ex : {8, 16})
      for (int i = -1; i <= 1; ++i) {
        dot(ex + i, 10 + i);
        dot(ex + i, 10 - i);
      }
  } else {
    for (int ex : {9, 15}) {
      dot(ex, 9);
      dot(ex + 1, 9);
      dot(ex, 10);
      dot(ex + 1, 10);
    }
  }
}

void DrawMouth(const TFacePen& dot, TFace face) {
  if (face == imf2) {  // a cell held down: an open mouth
    for (int y = 15; y <= 18; ++y) {
      dot(11, y);
      dot(14, y);
    }
    dot(12, 14), dot(13, 14), dot(12, 19), dot(13, 19);
  } else if (face == imf4) {  // a frown
    for (int x = 9; x <= 16; ++x) dot(x, 16);
    dot(8, 17), dot(17, 17), dot(7, 18), dot(18, 18);
  } else {  // a smile
    dot(7, 15), dot(18, 15), dot(8, 16), dot(17, 16);
    for (int x = 9; x <= 16; ++x) dot(x, 17);
  }
}

// The face button with the face the game state shows.
QImage MakeFace(TFace face) {
  // imf0 draws the held-down button: sunken, with every feature one pixel lower and further right.
  const bool down = face == imf0;
  QImage image = FaceButton(down);
  const TFacePen dot{image, down ? 1 : 0};
  DrawEyes(dot, face);
  DrawMouth(dot, face);
  return image;
}

// Gives the six rows of a letter from `names`, or nullptr for any other character.
const char* const* LabelLetter(char c) {
  static const char* const letters[][6] = {
      {".##.", "#..#", "#..#", "####", "#..#", "#..#"},  // A
      {".###", "#...", "#...", "#...", "#...", ".###"},  // C
      {"####", "#...", "###.", "#...", "#...", "####"},  // E
      {"#..#", "#..#", "####", "#..#", "#..#", "#..#"},  // H
      {"#..#", "####", "####", "#..#", "#..#", "#..#"},  // M
      {".##.", "#..#", "#..#", "#..#", "#..#", ".##."},  // O
      {".###", "#...", ".##.", "...#", "...#", "###."},  // S
      {"####", ".##.", ".##.", ".##.", ".##.", ".##."},  // T
      {"#..#", "#..#", "#..#", "#..#", "#..#", ".##."},  // U
  };
  const char* names = "ACEHMOSTU";
  const char* at = std::strchr(names, c);
  // strchr also finds the terminator, so without the '\0' test a terminator would pick index 9,
  // past the table. 'M' gives at - names = 4, which is letters[4].
  return (c != '\0' && at) ? letters[at - names] : nullptr;
}

}  // namespace

const QImage& CellPicture(int skin, int index) {
  static std::array<std::array<QImage, kCellPictureCount>, 2> cells;
  // Caches are static, one array per skin, and are filled one picture at a time. An index outside
  // 0..16 shows a closed cell.
  const int s = skin == 1 ? 1 : 0;
  const int i = index >= 0 && index < kCellPictureCount ? index : cellClosed;
  return DrawnOnce(cells[s], static_cast<size_t>(i), [&] { return MakeCell(s, i); });
}

const QImage& LedGlyph(int skin, int index) {
  static std::array<std::array<QImage, kLedGlyphCount>, 2> glyphs;
  const int s = skin == 1 ? 1 : 0;
  // The fallback index 2 is the glyph for 0 in kSegments' order.
  const int i = index >= 0 && index < kLedGlyphCount ? index : 2;
  return DrawnOnce(glyphs[s], static_cast<size_t>(i), [&] { return MakeGlyph(s, i); });
}

const QImage& FacePicture(TFace face) {
  static std::array<QImage, 5> faces;
  const TFace f = face >= imf0 && face <= imf4 ? face : imf1;
  return DrawnOnce(faces, static_cast<size_t>(f), [&] { return MakeFace(f); });
}

void DrawLabelText(QImage& image, int x, int y, const char* text, QRgb colour) {
  // x advances by 5 for every character, skipped ones included, so an unknown letter leaves a
  // blank 4-pixel gap. image.valid clips letters that run off the image.
  for (int i = 0; text[i] != '\0'; ++i, x += 5) {
    const char* const* letter = LabelLetter(text[i]);
    if (!letter) continue;
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4; ++c)
        if (letter[r][c] == '#' && image.valid(x + c, y + r)) image.setPixel(x + c, y + r, colour);
  }
}

}  // namespace qv
