#pragma once
// The program's one multi-line text editor. Pasted and dropped text is taken
// from the clipboard once, as plain text, and refused whole when the editor's
// text would grow past its bound; typing stops at the bound too. Taking the
// text once matters: Qt's own paste asks the clipboard several times, and it
// crashes when the clipboard's owner exits between those requests.

#include <QPlainTextEdit>

#include <cstdint>

class QMimeData;

namespace qv {

// A memo's bound when its owner sets none.
inline constexpr uint64_t kDefaultMemoBytes = uint64_t{64} << 10;

// An upper bound of the bytes a text takes when stored: UTF-8, every line
// ended by CR LF, and one line end more for a final line without one.
uint64_t StoredTextBytes(const QString& text);

class TMemo : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit TMemo(QWidget* parent = nullptr, uint64_t maxStoredBytes = kDefaultMemoBytes);

  // The most bytes the text may take as StoredTextBytes counts them.
  uint64_t MaxStoredBytes() const { return maxStoredBytes_; }

 signals:
  // A paste or drop was refused whole: the text would have gone past the bound.
  void InsertRefused();

 protected:
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether replacing the selection by `inserted` keeps the text within the bound.
  bool Fits(const QString& inserted) const;

  uint64_t maxStoredBytes_;
};

}  // namespace qv
