#pragma once
// The font chooser: a font family and a size from 7 to 36 points, nothing
// else (no style, no effects). Starts with the font it is given.

#include <QDialog>
#include <QFont>

class QComboBox;
class QDialogButtonBox;
class QFontComboBox;

namespace qv {

class TFontDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMinPointSize = 7;
  static constexpr int kMaxPointSize = 36;

  explicit TFontDialog(const QFont& current, QWidget* parent = nullptr);

  // The family and size chosen, in the normal style.
  QFont ChosenFont() const;

 private:
  QFontComboBox* family = nullptr;
  QComboBox* size = nullptr;
  QDialogButtonBox* buttons = nullptr;
};

}  // namespace qv
