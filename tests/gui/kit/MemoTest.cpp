// The program's multi-line editor: a paste takes the clipboard's text once
// and is refused whole past the editor's bound; typing stops at the bound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <string>

#include "counters/CounterTemplate.h"
#include "gui/kit/Memo.h"
#include "gui/kit/QtText.h"
#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Clipboard data that counts every request made of it. With `gone`, its owner
// has left: every request comes back empty.
class TCountingMime : public QMimeData {
 public:
  explicit TCountingMime(QString text, bool gone = false) : text_(std::move(text)), gone_(gone) {}
  QStringList formats() const override {
    ++formatQueries;
    return {QStringLiteral("text/plain")};
  }
  bool hasFormat(const QString& format) const override {
    ++formatQueries;
    return format == QStringLiteral("text/plain");
  }
  mutable int dataRequests = 0;
  mutable int formatQueries = 0;

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    ++dataRequests;
    if (gone_ || !format.startsWith(QStringLiteral("text/plain"))) return {};
    return text_;
  }

 private:
  QString text_;
  bool gone_;
};

// Puts the data on the clipboard and pastes it into the memo; the clipboard
// owns the data, which lives until the next one replaces it.
const TCountingMime& Paste(TMemo& memo, const QString& text, bool gone = false) {
  auto* mime = new TCountingMime(text, gone);
  QGuiApplication::clipboard()->setMimeData(mime);
  mime->dataRequests = mime->formatQueries = 0;
  memo.paste();
  return *mime;
}

void Press(QWidget& w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(&w, &press);
}

TEST(MemoTest, StoredBytesNeverCountTooFew) {
  const struct {
    const char* text;
    uint64_t bytes;
  } cases[] = {
      {"", 2},
      {"abc", 5},
      {"a\nb", 6},
      {"a\n", 5},
      {"\xC3\xA9", 4},
      {"\xE2\x82\xAC", 5},
      {"\xF0\x9F\x98\x80", 8},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(StoredTextBytes(text), c.bytes) << c.text;
    // At least what the counters template file takes for the same text.
    EXPECT_GE(StoredTextBytes(text), JoinTemplateText(SplitTemplateText(c.text)).size()) << c.text;
  }
}

TEST(MemoTest, APasteTakesTheClipboardTextOnceAsPlainText) {
  TMemo memo(nullptr, 1000);
  memo.setPlainText("Time|TIME\n");
  memo.moveCursor(QTextCursor::End);
  // The requests one reading of the text makes, with the owner there and gone.
  TCountingMime probe("x"), goneProbe("x", true);
  (void)probe.text();
  (void)goneProbe.text();
  const TCountingMime& mime = Paste(memo, "A|1\r\nB|2");
  EXPECT_EQ(memo.toPlainText(), "Time|TIME\nA|1\nB|2");
  EXPECT_EQ(mime.dataRequests, probe.dataRequests);
  EXPECT_EQ(mime.formatQueries, 0);
  // The clipboard's owner has left: nothing comes, nothing changes, and the
  // clipboard is not asked again.
  const TCountingMime& gone = Paste(memo, "lost", true);
  EXPECT_EQ(memo.toPlainText(), "Time|TIME\nA|1\nB|2");
  EXPECT_EQ(gone.dataRequests, goneProbe.dataRequests);
  // A read-only memo takes nothing.
  memo.setReadOnly(true);
  const TCountingMime& readOnly = Paste(memo, "X");
  EXPECT_EQ(memo.toPlainText(), "Time|TIME\nA|1\nB|2");
  EXPECT_EQ(readOnly.dataRequests, 0);
}

TEST(MemoTest, APastePastTheBoundIsRefusedWhole) {
  const struct {
    const char* before;
    bool selectAll;
    const char* pasted;
    bool taken;
  } cases[] = {
      {"", false, "0123456789abcdefgh", true},    // 18 + 2 = 20: at the bound
      {"", false, "0123456789abcdefghi", false},  // 21
      {"", false, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       true},                                                  // 9 x 2 + 2
      {"", false, "a\nb\nc\nd\nef", true},                     // 6 x 1 + 4 x 2 + 2 = 16
      {"abcdefgh", false, "0123456789", true},                 // 18 + 2
      {"abcdefgh", false, "0123456789a", false},               // 19 + 2
      {"abcdefghijklmnop", true, "0123456789abcdefgh", true},  // the selection goes
  };
  for (const auto& c : cases) {
    TMemo memo(nullptr, 20);
    QSignalSpy refused(&memo, &TMemo::InsertRefused);
    memo.setPlainText(c.before);
    if (c.selectAll)
      memo.selectAll();
    else
      memo.moveCursor(QTextCursor::End);
    Paste(memo, QString::fromUtf8(c.pasted));
    const QString expected = c.taken
                                 ? (c.selectAll ? QString() : QString(c.before)) + QString::fromUtf8(c.pasted)
                                 : QString(c.before);
    EXPECT_EQ(memo.toPlainText(), expected) << c.pasted;
    EXPECT_EQ(refused.count(), c.taken ? 0 : 1) << c.pasted;
  }
}

TEST(MemoTest, TypingStopsAtTheBound) {
  TMemo memo(nullptr, 10);
  for (int i = 0; i < 12; ++i) Press(memo, Qt::Key_A, "a");
  EXPECT_EQ(memo.toPlainText(), "aaaaaaaa");
  Press(memo, Qt::Key_Return, "\r");
  EXPECT_EQ(memo.toPlainText(), "aaaaaaaa");
  Press(memo, Qt::Key_Backspace, "\b");
  Press(memo, Qt::Key_Backspace, "\b");
  Press(memo, Qt::Key_Return, "\r");
  EXPECT_EQ(memo.toPlainText(), "aaaaaa\n");
  // Over a selection, typing replaces it; shortcuts still work at the bound.
  Press(memo, Qt::Key_A, "a");
  Press(memo, Qt::Key_A, "\x01", Qt::ControlModifier);
  Press(memo, Qt::Key_B, "b");
  EXPECT_EQ(memo.toPlainText(), "b");
}

}  // namespace
}  // namespace qv
