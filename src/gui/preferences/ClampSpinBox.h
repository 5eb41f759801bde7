#pragma once
// A spin box that takes a typed number beyond its limits as the limit: 700
// typed where 640 is the most gives 640 (a plain spin box refuses the third
// digit and keeps 70).

#include <QSpinBox>

namespace qv {

class TClampSpinBox : public QSpinBox {
 public:
  explicit TClampSpinBox(QWidget* parent = nullptr);

 protected:
  QValidator::State validate(QString& input, int& pos) const override;
  int valueFromText(const QString& text) const override;
  void fixup(QString& input) const override;
};

}  // namespace qv
