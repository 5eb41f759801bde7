/*
 * Builds a font chooser of a non-editable family list and a size list of 7 to 36 points.
 * ChosenFont reads the two lists back as a family and point size, with a typewriter style hint.
 */
#include "gui/kit/FontDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

TFontDialog::TFontDialog(const QFont& current, QWidget* parent) : QDialog(parent) {
  setObjectName("fd");
  setWindowTitle("Font");
  family = new QFontComboBox(this);
  family->setObjectName("family");
  family->setEditable(false);
  family->setCurrentFont(current);
  size = new QComboBox(this);
  size->setObjectName("size");
  // Items run from 7 upwards, so an item's index is its point size minus kMinPointSize.
  for (int points = kMinPointSize; points <= kMaxPointSize; ++points) size->addItem(QString::number(points));
  // pointSize() is -1 for a font sized in pixels, which then starts at 10 points.
  const int points = current.pointSize() > 0 ? current.pointSize() : 10;
  // Out-of-range sizes are clamped to the ends, so 40 points selects 36 (index 29).
  size->setCurrentIndex(std::clamp(points, kMinPointSize, kMaxPointSize) - kMinPointSize);
  buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow("Font:", family);
  form->addRow("Size:", size);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

QFont TFontDialog::ChosenFont() const {
  QFont font(family->currentFont().family());
  // max guards against index -1, which the combo box reports when nothing is selected.
  font.setPointSize(kMinPointSize + std::max(0, size->currentIndex()));
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace qv

// Generated meta-object code of the header.
#include "moc_FontDialog.cpp"
