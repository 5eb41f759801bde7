/*
 * Builds the small country flag pictures from a constant table of designs. Each design is either
 * striped, a cross on a field, or a grey plate showing a short code, and stripes and crosses may
 * carry an emblem painted on top. FlagPicture checks the country number and has MakeFlag draw the
 * design the first time it is asked for. MakeFlag sends the design to the stripe, cross or label
 * painter and then adds the emblem. FlagIsLabelled tells whether a country gets a code plate
 * rather than a drawn flag.
 */
#include "gui/main/Flags.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <vector>

#include <QFont>
#include <QPainter>

#include "base/OptionsTable.h"
#include "gui/kit/Pictures.h"

namespace qv {
namespace {

// Colours as QRgb values; the designs below refer to them by name.
constexpr QRgb kRed = 0xffd52b1e, kWhite = 0xffffffff, kBlue = 0xff0039a6, kNavy = 0xff00247d,
               kGreen = 0xff009246, kYellow = 0xffffcd00, kBlack = 0xff000000, kOrange = 0xffff883e,
               kGold = 0xffffce00, kSky = 0xff75aadb, kMaroon = 0xff8a1538, kBrown = 0xff8b5a2b,
               kSaffron = 0xffff9933, kLightBlue = 0xff00a1de;

// Label draws a code plate instead of a flag; Horizontal and Vertical are stripes; Nordic, Plus
// and Cross are crosses on a field, drawn by DrawCross.
enum class TLayout { Label, Horizontal, Vertical, Nordic, Plus, Cross };
// An emblem is painted by DrawEmblem over the finished stripes or cross; None leaves the picture
// as it is.
enum class TEmblem { None, Disc, Triangle, Canton, Ring };

// The most stripes a flag has.
constexpr size_t kMostStripes = 9;

// One flag: stripes (with relative widths) in a direction, or a cross on a
// field, plus an optional emblem; `code` labels the plate of a flag we do
// not draw.
struct TFlagDesign {
  // Read only for the Label layout.
  const char* code = "";
  TLayout layout = TLayout::Label;
  // For stripes, the colours in order from top or from the hoist; for crosses, [0] is the field,
  // [1] the cross and [2] the Nordic inner band.
  std::array<QRgb, kMostStripes> colours{};
  std::array<int, kMostStripes> weights{};  // all 0: equal stripes
  size_t count = 0;                         // colours used
  TEmblem emblem = TEmblem::None;
  // Read only when `emblem` is not None.
  QRgb emblemColour = 0;
};

// A code plate: every other field keeps its default, so it has no colours and no emblem.
constexpr TFlagDesign L(const char* code) {
  TFlagDesign f;
  f.code = code;
  return f;
}
// Colours fill the array from index 0 and set `count`. Weights are copied by position, so a weight
// list is either empty or gives one weight per colour: once weights[0] is non-zero, DrawStripes
// reads weights[i] for every stripe, and a missing weight gives a zero-width stripe.
constexpr TFlagDesign Coloured(TLayout layout, std::initializer_list<QRgb> c,
                               std::initializer_list<int> w = {}) {
  TFlagDesign f;
  f.layout = layout;
  for (const QRgb colour : c) f.colours[f.count++] = colour;
  size_t i = 0;
  for (const int weight : w) f.weights[i++] = weight;
  return f;
}
constexpr TFlagDesign H(std::initializer_list<QRgb> c, std::initializer_list<int> w = {}) {
  return Coloured(TLayout::Horizontal, c, w);
}
constexpr TFlagDesign V(std::initializer_list<QRgb> c, std::initializer_list<int> w = {}) {
  return Coloured(TLayout::Vertical, c, w);
}
// The field becomes colours[0] and the cross colours[1].
constexpr TFlagDesign Crossed(TLayout layout, QRgb field, QRgb cross) {
  return Coloured(layout, {field, cross});
}
// An inner colour of 0 means no inner band: the cross colour is used again, so the inner band is
// painted over the outer one in the same colour (Denmark, Sweden).
constexpr TFlagDesign Nordic(QRgb field, QRgb cross, QRgb inner = 0) {
  return Coloured(TLayout::Nordic, {field, cross, inner ? inner : cross});
}
// Takes the design by value and returns a copy with the emblem set, so it wraps H, V and the other
// builders inside the constant table.
constexpr TFlagDesign With(TFlagDesign f, TEmblem emblem, QRgb colour) {
  f.emblem = emblem;
  f.emblemColour = colour;
  return f;
}

// Index = country number; entry 0 (no country) is never drawn. A constant
// table: nothing of it is built at start-up.
constexpr TFlagDesign kDesigns[] = {
    L(""),                                                          // (N/A)
    L("AU"),                                                        // Australia
    H({kRed, kWhite, kRed}),                                        // Austria
    V({kBlack, kYellow, kRed}),                                     // Belgium
    L("BA"),                                                        // Bosnia
    L("BR"),                                                        // Brazil
    H({kWhite, kGreen, kRed}),                                      // Bulgaria
    With(V({kRed, kWhite, kRed}, {1, 2, 1}), TEmblem::Disc, kRed),  // Canada
    L("CN"),                                                        // China
    Nordic(kRed, kWhite),                                           // Denmark
    Crossed(TLayout::Cross, kWhite, kRed),                          // England
    Nordic(kWhite, kNavy),                                          // Finland
    V({kNavy, kWhite, kRed}),                                       // France
    H({kBlack, kRed, kGold}),                                       // Germany
    With(H({kBlue, kWhite, kBlue, kWhite, kBlue, kWhite, kBlue, kWhite, kBlue}), TEmblem::Canton,
         kBlue),                                                                        // Greece
    L("HK"),                                                                            // Hong Kong
    H({kRed, kWhite, kGreen}),                                                          // Hungary
    Nordic(kBlue, kWhite, kRed),                                                        // Iceland
    With(H({kSaffron, kWhite, kGreen}), TEmblem::Disc, kNavy),                          // India
    H({kGreen, kWhite, kRed}),                                                          // Iran
    V({kGreen, kWhite, kOrange}),                                                       // Ireland
    L("IL"),                                                                            // Israel
    V({kGreen, kWhite, kRed}),                                                          // Italy
    L("KR"),                                                                            // Korea South
    L("MY"),                                                                            // Malaysia
    With(V({kGreen, kWhite, kRed}), TEmblem::Disc, kBrown),                             // Mexico
    H({kRed, kWhite, kNavy}),                                                           // Netherlands
    L("NZ"),                                                                            // New Zealand
    Nordic(kRed, kWhite, kNavy),                                                        // Norway
    H({kWhite, kRed}),                                                                  // Poland
    V({kNavy, kYellow, kRed}),                                                          // Romania
    H({kWhite, kBlue, kRed}),                                                           // Russia
    H({kRed, kBlue, kWhite}),                                                           // Serbia
    L("SG"),                                                                            // Singapore
    H({kRed, kYellow, kRed}, {1, 2, 1}),                                                // Spain
    Nordic(kBlue, kYellow),                                                             // Sweden
    Crossed(TLayout::Plus, kRed, kWhite),                                               // Switzerland
    L("TW"),                                                                            // Taiwan
    H({kRed, kWhite, kNavy, kWhite, kRed}, {1, 1, 2, 1, 1}),                            // Thailand
    L("TR"),                                                                            // Turkey
    H({kBlue, kYellow}),                                                                // Ukraine
    With(H({kRed, kWhite, kRed, kWhite, kRed, kWhite, kRed}), TEmblem::Canton, kNavy),  // USA
    With(H({kRed}), TEmblem::Disc, kYellow),                                            // Vietnam
    L("WL"),                                                                            // Wales
    L("ME"),                                                                            // Montenegro
    V({kBlack, kRed, kGreen}),                                                          // Afganistan
    L("AL"),                                                                            // Albania
    With(V({kGreen, kWhite}), TEmblem::Disc, kRed),                                     // Algeria
    With(V({kBlue, kYellow, kRed}), TEmblem::Disc, kBrown),                             // Andorra
    With(H({kRed, kBlack}), TEmblem::Disc, kYellow),                                    // Angola
    With(H({kSky, kWhite, kSky}), TEmblem::Disc, kGold),                                // Argentina
    H({kRed, kBlue, kOrange}),                                                          // Armenia
    H({kLightBlue, kRed, kGreen}),                                                      // Azerbaijan
    With(H({kGreen}), TEmblem::Disc, kRed),                                             // Bangladesh
    H({kRed, kGreen}, {2, 1}),                                                          // Belarus
    L("BZ"),                                                                            // Belize
    H({kNavy, kRed, kNavy}, {1, 2, 1}),                                                 // Cambodia
    V({kNavy, kYellow, kRed}),                                                          // Chad
    With(H({kWhite, kRed}), TEmblem::Canton, kNavy),                                    // Chile
    H({kYellow, kBlue, kRed}, {2, 1, 1}),                                               // Colombia
    With(H({kRed, kWhite, kNavy}), TEmblem::Disc, kRed),                                // Croatia
    With(H({kBlue, kWhite, kBlue, kWhite, kBlue}), TEmblem::Triangle, kRed),            // Cuba
    With(H({kWhite}), TEmblem::Disc, kOrange),                                          // Cyprus
    With(H({kWhite, kRed}), TEmblem::Triangle, kNavy),                                  // Czech Republic
    H({kRed, kWhite, kBlack}),                                                          // Egypt
    H({kLightBlue, kBlack, kWhite}),                                                    // Estonia
    With(H({kNavy}), TEmblem::Ring, kYellow),                                           // Euro Union
    H({kRed, kWhite}),                                                                  // Indonesia
    With(H({kRed, kWhite, kBlack}), TEmblem::Disc, kGreen),                             // Iraq
    With(H({kWhite}), TEmblem::Disc, kRed),                                             // Japan
    L("KP"),                                                                            // Korea North
    H({kMaroon, kWhite, kMaroon}, {2, 1, 2}),                                           // Latvia
    H({kNavy, kRed}),                                                                   // Liechtenstein
    H({kRed, kWhite, kLightBlue}),                                                      // Luxembourg
    With(V({kNavy, kYellow, kRed}), TEmblem::Disc, kBrown),                             // Moldova
    H({kRed, kWhite}),                                                                  // Monaco
    With(H({kBlack, kWhite, kGreen}), TEmblem::Triangle, kRed),                         // Palestine
    With(V({kGreen, kRed}, {2, 3}), TEmblem::Disc, kYellow),                            // Portugal
    V({kWhite, kMaroon}, {1, 3}),                                                       // Qatar
    With(H({kWhite, kBlue, kRed}), TEmblem::Disc, kRed),                                // Slovakia
    H({kWhite, kBlue, kRed}),                                                           // Slovenia
    L("ZA"),                                                                            // South Africa
    L("AE"),                                                                            // UAE
    H({kBlue, kWhite, kRed}),                                                           // Yugoslavia
};
// The table is indexed by country number, so its rows must stay in that order and a new country
// needs its row here.
static_assert(std::size(kDesigns) == kCountryCount, "one design per country");

// Fills the half-open rectangle [x0, x1) by [y0, y1) pixel by pixel. Nothing is drawn when x1 <=
// x0 or y1 <= y0. Coordinates are not clipped here, so callers keep them inside the image.
void FillRect(QImage& image, int x0, int y0, int x1, int y1, QRgb colour) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) image.setPixel(x, y, colour);
}

// Splits the flag's height (horizontal) or width (vertical) into `count` stripes in proportion to
// their weights. Each stripe ends at a rounded share of the running weight total, so the stripes
// cover the whole length with no gap.
void DrawStripes(QImage& image, const TFlagDesign& f, bool horizontal) {
  const int n = static_cast<int>(f.count);
  int total = 0;
  // With equal stripes each one counts 1. For example, Spain's {1, 2, 1} gives a total of 4.
  for (int i = 0; i < n; ++i) total += f.weights[0] == 0 ? 1 : f.weights[i];
  const int length = horizontal ? kFlagHeight : kFlagWidth;
  int done = 0, start = 0;
  for (int i = 0; i < n; ++i) {
    done += f.weights[0] == 0 ? 1 : f.weights[i];
    // Rounded end of the running share. For a length of 12 and weights {1, 2, 1}, the ends are
    // (12+2)/4 = 3, (36+2)/4 = 9 and (48+2)/4 = 12. The last end always equals the length, because
    // done then equals total and total/2 is less than total.
    const int end = (done * length + total / 2) / total;
    if (horizontal)
      FillRect(image, 0, start, kFlagWidth, end, f.colours[i]);
    else
      FillRect(image, start, 0, end, kFlagHeight, f.colours[i]);
    // The next stripe starts where this one ended, so stripes never overlap.
    start = end;
  }
}

// Paints over the stripes or cross already drawn.
void DrawEmblem(QImage& image, const TFlagDesign& f) {
  const QRgb c = f.emblemColour;
  switch (f.emblem) {
    case TEmblem::None:
      return;
    case TEmblem::Disc:
      for (int y = 0; y < kFlagHeight; ++y)
        for (int x = 0; x < kFlagWidth; ++x) {
          // Twice the offset of the pixel's centre from the image's centre. Doubling keeps these
          // whole numbers for both even and odd image sizes.
          const int dx = 2 * x + 1 - kFlagWidth, dy = 2 * y + 1 - kFlagHeight;
          // A doubled radius of 6 keeps the pixels whose centres lie within 3 pixels of the
          // centre.
          if (dx * dx + dy * dy <= 36) image.setPixel(x, y, c);
        }
      return;
    case TEmblem::Ring:
      for (int y = 0; y < kFlagHeight; ++y)
        for (int x = 0; x < kFlagWidth; ++x) {
          const int dx = 2 * x + 1 - kFlagWidth, dy = 2 * y + 1 - kFlagHeight;
          const int r = dx * dx + dy * dy;
          // A band of doubled squared distances from 30 to 56, thinned to every other pixel in a
          // checkerboard.
          if (r >= 30 && r <= 56 && (x + y) % 2 == 0) image.setPixel(x, y, c);
        }
      return;
    case TEmblem::Triangle:
      for (int y = 0; y < kFlagHeight; ++y) {
        // The reach grows from the top row to the middle and shrinks again, peaking at 8 pixels in
        // the middle rows. For y = kFlagHeight/2 - 1, this gives (kFlagHeight/2) * 8 /
        // (kFlagHeight/2) = 8.
        const int reach = (y < kFlagHeight / 2 ? y + 1 : kFlagHeight - y) * 8 / (kFlagHeight / 2);
        FillRect(image, 0, y, reach, y + 1, c);
      }
      return;
    case TEmblem::Canton:
      // The top-left block, two fifths of the width by half the height, drawn over the stripes
      // beneath it.
      FillRect(image, 0, 0, kFlagWidth * 2 / 5, kFlagHeight / 2, c);
      return;
  }
}

// The field colour fills the whole image first, so the cross bands only paint over it.
void DrawCross(QImage& image, const TFlagDesign& f) {
  image.fill(f.colours[0]);
  if (f.layout == TLayout::Plus) {
    // The Plus cross stops short of every edge; the Cross layout below runs from edge to edge.
    FillRect(image, 8, 2, 10, 10, f.colours[1]);
    FillRect(image, 5, 5, 13, 7, f.colours[1]);
  } else if (f.layout == TLayout::Cross) {
    FillRect(image, 8, 0, 10, kFlagHeight, f.colours[1]);
    FillRect(image, 0, 5, kFlagWidth, 7, f.colours[1]);
  } else {  // Nordic: the upright stands towards the hoist
    // The wider outer band is drawn first and the narrower inner band on top, one pixel inside it
    // on each side.
    FillRect(image, 4, 0, 8, kFlagHeight, f.colours[1]);
    FillRect(image, 0, 4, kFlagWidth, 8, f.colours[1]);
    FillRect(image, 5, 0, 7, kFlagHeight, f.colours[2]);
    FillRect(image, 0, 5, kFlagWidth, 7, f.colours[2]);
  }
}

// A light grey plate with a dark grey outline and the code in a bold 9-pixel font.
void DrawLabel(QImage& image, const char* code) {
  image.fill(0xffe8e8e8);
  QPainter painter(&image);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  // With a one-pixel pen, the width and height less 1 put the outline on the last column and row,
  // inside the image.
  painter.drawRect(0, 0, kFlagWidth - 1, kFlagHeight - 1);
  QFont font;
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  // The code is centred on the whole plate; the codes in the table are plain Latin-1 text.
  painter.drawText(QRect(0, 0, kFlagWidth, kFlagHeight), Qt::AlignCenter, QString::fromLatin1(code));
}

QImage MakeFlag(const TFlagDesign& f) {
  // The image is created without clearing it. Every branch below fills every pixel: the stripes
  // reach the full length, and the cross and label painters fill the image first.
  QImage image(kFlagWidth, kFlagHeight, QImage::Format_RGB32);
  switch (f.layout) {
    case TLayout::Label:
      // Plates return early, so a label never gets an emblem.
      DrawLabel(image, f.code);
      return image;
    case TLayout::Horizontal:
    case TLayout::Vertical:
      DrawStripes(image, f, f.layout == TLayout::Horizontal);
      break;
    // Nordic, Plus and Cross.
    default:
      DrawCross(image, f);
      break;
  }
  DrawEmblem(image, f);
  return image;
}

}  // namespace

// Each flag is drawn when first asked for: a labelled plate needs a bold
// font face, which start-up (no country, or a striped flag) never loads.
const QImage& FlagPicture(int country) {
  // One slot per country number, kept for the life of the program, so a flag is drawn once and
  // reused.
  static std::vector<QImage> flags(kCountryCount);
  static const QImage none;
  // Country 0 (no country) and out-of-range numbers get the shared empty image, so callers can
  // show no flag without checking the number.
  if (country <= 0 || country >= kCountryCount) return none;
  const auto at = static_cast<size_t>(country);
  // The slot and the design share the same index.
  return DrawnOnce(flags, at, [at] { return MakeFlag(kDesigns[at]); });
}

// Applies the same range check as FlagPicture; only designs with the Label layout count, so 0 and
// out-of-range numbers give false.
bool FlagIsLabelled(int country) {
  return country > 0 && country < kCountryCount && kDesigns[country].layout == TLayout::Label;
}

}  // namespace qv
