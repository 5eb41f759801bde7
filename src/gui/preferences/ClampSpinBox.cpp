#include "gui/preferences/ClampSpinBox.h"

#include <algorithm>

#include <QLineEdit>

namespace qv {
namespace {

// Digits enough for any limit of an int spin; more would overflow.
constexpr qsizetype kMaxDigits = 9;

bool IsDigits(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxDigits) return false;
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TClampSpinBox::TClampSpinBox(QWidget* parent) : QSpinBox(parent) {
  // The edit shows the limit taken once the player leaves it or presses Enter.
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    const QString shown = textFromValue(value());
    if (cleanText() != shown) lineEdit()->setText(prefix() + shown + suffix());
  });
}

QValidator::State TClampSpinBox::validate(QString& input, int& pos) const {
  const QString digits = input.trimmed();
  if (IsDigits(digits)) return QValidator::Acceptable;
  // A minus sign alone, or a number with one, while a negative range allows it.
  if (minimum() < 0 && digits.startsWith('-') && (digits.size() == 1 || IsDigits(digits.mid(1))))
    return digits.size() == 1 ? QValidator::Intermediate : QValidator::Acceptable;
  if (digits.isEmpty()) return QValidator::Intermediate;
  return QSpinBox::validate(input, pos);
}

int TClampSpinBox::valueFromText(const QString& text) const {
  bool number = false;
  const long long typed = text.trimmed().toLongLong(&number);
  if (!number) return minimum();
  return static_cast<int>(std::clamp<long long>(typed, minimum(), maximum()));
}

void TClampSpinBox::fixup(QString& input) const {
  input = textFromValue(valueFromText(input));
}

}  // namespace qv
