#include "gui/history/StatGridModel.h"
#include "gui/kit/QtText.h"

#include <QGlyphRun>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRawFont>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace qv {
namespace {

// The glyphs of the printable ASCII characters of one font, so that a text
// of them is drawn as one glyph run without shaping it anew.
class TAsciiGlyphs {
 public:
  explicit TAsciiGlyphs(const QFont& font) : font_(font), raw_(QRawFont::fromFont(font)) {
    for (char16_t c = 32; c < 127; ++c) {
      const QList<quint32> glyph = raw_.glyphIndexesForString(QString(QChar(c)));
      if (glyph.size() != 1 || glyph[0] == 0) continue;
      index_[c] = glyph[0];
      advance_[c] = raw_.advancesForGlyphIndexes(glyph).value(0).x();
    }
  }
  const QFont& Font() const { return font_; }

  // Draws text from the baseline's left end; false (nothing drawn) when a
  // character has no glyph here or the text is wider than width.
  bool Draw(QPainter* p, QPointF at, qreal width, const QString& text) const {
    if (!raw_.isValid()) return false;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (QChar ch : text) {
      const char16_t c = ch.unicode();
      if (c >= 127 || index_[c] == 0) return false;
      if (x + advance_[c] > width) return false;
      glyphs.push_back(index_[c]);
      positions.push_back(QPointF(x, 0));
      x += advance_[c];
    }
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p->drawGlyphRun(at, run);
    return true;
  }

 private:
  QFont font_;
  QRawFont raw_;
  std::array<quint32, 127> index_{};
  std::array<qreal, 127> advance_{};
};

// Draws a cell's text in one call: no eliding, no icon or check box, so that
// a screen of rows repaints in a fraction of a millisecond.
class TStatGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (selected)
      p->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    else if ((option.features & QStyleOptionViewItem::Alternate) != 0)
      p->fillRect(option.rect, option.palette.brush(QPalette::AlternateBase));
    // The grid lines: the cell's right and bottom edges.
    const QRect& c = option.rect;
    const QColor line = option.palette.color(QPalette::Mid);
    p->fillRect(QRect(c.right(), c.top(), 1, c.height()), line);
    p->fillRect(QRect(c.left(), c.bottom(), c.width() - 1, 1), line);
    p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString text = index.data().toString();
    if (text.isEmpty()) return;
    if (!glyphs_ || glyphs_->Font() != option.font) glyphs_ = std::make_unique<TAsciiGlyphs>(option.font);
    const QFontMetrics& fm = option.fontMetrics;
    const QRect r = option.rect.adjusted(4, 0, -2, 0);
    const QPointF baseline(r.left(), r.top() + (r.height() + fm.ascent() - fm.descent()) / 2);
    if (!glyphs_->Draw(p, baseline, r.width(), text))
      p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                  fm.elidedText(text, Qt::ElideRight, r.width()));
  }

 private:
  mutable std::unique_ptr<TAsciiGlyphs> glyphs_;
};

}  // namespace

void TStatGridModel::SetGrid(TStatGrid grid) {
  beginResetModel();
  grid_ = std::move(grid);
  endResetModel();
}

int TStatGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.RowCount() - 1;
}

int TStatGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant TStatGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) return QText(grid_.Cell(index.column(), index.row() + 1));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

QVariant TStatGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return QText(grid_.Cell(section, 0));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

void SetUpStatGridView(QTableView* view, TStatGridModel* model) {
  view->setModel(model);
  view->setItemDelegate(new TStatGridDelegate(view));
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setWordWrap(false);
  view->setShowGrid(false);  // the delegate draws the lines with the cells
  view->setAlternatingRowColors(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setDefaultSectionSize(18);
  view->verticalHeader()->setMinimumSectionSize(10);
  view->horizontalHeader()->setMinimumSectionSize(8);
  view->horizontalHeader()->setDefaultSectionSize(84);
  view->horizontalHeader()->setHighlightSections(false);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void ApplyStatGridWidths(QTableView* view, const TStatGrid& grid) {
  // The page's widths, widened where a text would be cut: the caption and
  // the first and last rows (the longest numbers of a long list) are measured.
  const QFontMetrics fm(view->font());
  const QFontMetrics header(view->horizontalHeader()->font());
  const std::vector<int>& widths = grid.ColWidths();
  const int rows = grid.RowCount();
  for (int c = 0; c < grid.ColCount(); ++c) {
    int width = c < static_cast<int>(widths.size()) ? widths[static_cast<size_t>(c)] : 84;
    width = std::max(width, header.horizontalAdvance(QText(grid.Cell(c, 0))) + 10);
    for (int r = 1; r < rows; r = r == 40 && rows > 80 ? rows - 40 : r + 1)
      width = std::max(width, fm.horizontalAdvance(QText(grid.Cell(c, r))) + 8);
    view->setColumnWidth(c, width);
  }
}

QVBoxLayout* PageLayout(QWidget* page) {
  auto* box = new QVBoxLayout(page);
  box->setContentsMargins(0, 0, 0, 0);
  return box;
}

QLabel* TitleLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  QFont f = label->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.25);
  label->setFont(f);
  return label;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace qv

#include "moc_StatGridModel.cpp"
