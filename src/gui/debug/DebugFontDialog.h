#pragma once
// The debug window's font dialog: a font family and a size from 7 to 36
// points, nothing else (no style, no effects). Starts with the memo's font.

#include <QDialog>
#include <QFont>

class QComboBox;
class QDialogButtonBox;
class QFontComboBox;

namespace qv {

class TDebugFontDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMinPointSize = 7;
  static constexpr int kMaxPointSize = 36;

  explicit TDebugFontDialog(const QFont& current, QWidget* parent = nullptr);

  // The family and size chosen, in the normal style.
  QFont ChosenFont() const;

 private:
  QFontComboBox* family = nullptr;
  QComboBox* size = nullptr;
  QDialogButtonBox* buttons = nullptr;
};

}  // namespace qv
