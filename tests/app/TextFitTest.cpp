// Every window at its default size in a language whose captions are all 1.6
// times as long as the English ones: no label, button, check box, group
// title, list entry or column heading is cut, and the columns of a table of
// labels keep a gap between their texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GP_Quorvex.h"
#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/Options.h"
#include "core/history/HistoryTestSupport.h"
#include "gui/history/FHistory.h"
#include "gui/history/Flocal_high_scores.h"
#include "gui/history/StatGridModel.h"
#include "gui/main/FMain.h"
#include "gui/preferences/FOptions.h"
#include "history/HighScores.h"
#include "history/HistoryFile.h"
#include "history/StatisticsPages.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The windows are checked on a screen of 1280 x 1024 pixels, a player's
// desktop, not the offscreen platform's 800 x 600: a window grows to its
// texts only as far as its screen allows. Set before the application starts.
[[maybe_unused]] const bool kDesktopScreen = [] {
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    qputenv("QT_QPA_PLATFORM",
            "offscreen:configfile=" +
                QByteArray::fromStdString((test::SourceDir() / "tests/app/large_screen.json").string()));
  return true;
}();
[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

// Every keyed caption 1.6 times as long: its own letters again, as a
// language with long words would need.
std::string LongLanguageFile() {
  std::string file = "; Gridprowler Quorvex language file: Langwort\r\n";
  for (int key = 0; key <= kMaxCaptionKey; ++key) {
    if (!IsCaptionKey(key)) continue;
    const std::string& english = Caption(key);
    std::string text = english;
    const size_t extra = (english.size() * 6 + 9) / 10;
    for (size_t i = 0; i < extra; ++i) {
      const char c = english.empty() ? 'x' : english[i % english.size()];
      text += (c == '\r' || c == '\n') ? 'x' : c;
    }
    char number[5];
    std::snprintf(number, sizeof number, "%04d", key);
    file += std::string(number) + "=" + text + "\r\n";
  }
  return file;
}

// The cut texts of one window as it is shown now, each named by its widget.
class TCutTexts {
 public:
  void Check(QWidget& window) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&window) || w->width() <= 0) continue;
      if (auto* label = qobject_cast<QLabel*>(w)) CheckLabel(*label);
      if (auto* button = qobject_cast<QAbstractButton*>(w)) CheckButton(*button);
      if (auto* group = qobject_cast<QGroupBox*>(w)) CheckGroup(*group);
      if (auto* header = qobject_cast<QHeaderView*>(w)) CheckHeader(*header);
      if (auto* list = qobject_cast<QListWidget*>(w)) CheckList(*list);
      if (auto* table = qobject_cast<QTableView*>(w)) CheckTable(*table);
    }
    for (const QGridLayout* grid : window.findChildren<QGridLayout*>()) CheckColumnGaps(*grid);
  }
  std::vector<std::string> cut;

 private:
  static std::string Name(const QWidget& w) {
    std::string name = w.objectName().toStdString();
    for (const QWidget* p = w.parentWidget(); name.empty() && p != nullptr; p = p->parentWidget())
      name = "child of " + p->objectName().toStdString();
    return w.window()->objectName().toStdString() + "/" + name;
  }
  void Note(const QWidget& w, const QString& text, int needs, int has) {
    if (needs > has)
      cut.push_back(Name(w) + " \"" + text.toStdString() + "\" needs " + std::to_string(needs) + " px, has " +
                    std::to_string(has));
  }
  // The room a control has: its width, less what its window cuts off.
  static int Room(const QWidget& w, int width) {
    const QWidget& window = *w.window();
    const int left = w.mapTo(&window, QPoint(0, 0)).x();
    return std::min(width, window.width() - left);
  }
  void CheckLabel(const QLabel& label) {
    if (label.wordWrap() || label.text().isEmpty() || label.textFormat() == Qt::RichText) return;
    if (Qt::mightBeRichText(label.text()) && label.textFormat() != Qt::PlainText) return;
    const QFontMetrics fm(label.font());
    for (const QString& line : label.text().split('\n'))
      Note(label, line, fm.horizontalAdvance(line),
           Room(label, label.contentsRect().width() - 2 * label.margin()));
  }
  void CheckButton(const QAbstractButton& button) {
    if (button.text().isEmpty()) return;
    QString text = button.text();
    text.remove('&');
    const int textWidth = QFontMetrics(button.font()).horizontalAdvance(text);
    if (qobject_cast<const QPushButton*>(&button) != nullptr)
      Note(button, text, textWidth + 4, Room(button, button.contentsRect().width()));
    else
      Note(button, text, button.sizeHint().width(), Room(button, button.width()));
  }
  void CheckGroup(const QGroupBox& group) {
    if (group.title().isEmpty()) return;
    Note(group, group.title(), QFontMetrics(group.font()).horizontalAdvance(group.title()) + 8,
         group.width());
  }
  void CheckHeader(const QHeaderView& header) {
    if (header.orientation() != Qt::Horizontal || header.model() == nullptr) return;
    const QFontMetrics fm(header.font());
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < header.count(); ++i) {
      if (header.isSectionHidden(i) || header.sectionSize(i) == 0) continue;
      const QString text = header.model()->headerData(i, Qt::Horizontal).toString();
      if (text.isEmpty()) continue;
      // What the view shows of the section without scrolling sideways.
      const int shown =
          std::min(header.sectionSize(i), header.viewport()->width() - header.sectionViewportPosition(i));
      Note(header, text, fm.horizontalAdvance(text) + margin, shown);
    }
  }
  // The horizontal extent of a one-line label's text as it is drawn.
  static std::pair<int, int> TextSpan(const QLabel& label) {
    const QRect r = label.contentsRect();
    const int width = QFontMetrics(label.font()).horizontalAdvance(label.text());
    const Qt::Alignment a = QStyle::visualAlignment(label.layoutDirection(), label.alignment());
    const int left = (a & Qt::AlignHCenter) != 0 ? r.center().x() + 1 - width / 2
                     : (a & Qt::AlignRight) != 0 ? r.right() + 1 - width
                                                 : r.left();
    const int x = label.mapTo(label.window(), QPoint(left, 0)).x();
    return {x, x + width};
  }
  // Neighbouring label texts of one grid row are at least kGap apart, so
  // that "Intermediate" and "999,99" read as two columns.
  void CheckColumnGaps(const QGridLayout& grid) {
    constexpr int kGap = 6;
    for (int row = 0; row < grid.rowCount(); ++row) {
      std::vector<std::pair<std::pair<int, int>, const QLabel*>> texts;
      for (int column = 0; column < grid.columnCount(); ++column) {
        const QLayoutItem* item = grid.itemAtPosition(row, column);
        const auto* label = item != nullptr ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
        if (label == nullptr || !label->isVisible() || label->text().isEmpty() || label->wordWrap()) continue;
        if (texts.empty() || texts.back().second != label) texts.push_back({TextSpan(*label), label});
      }
      std::sort(texts.begin(), texts.end());
      for (size_t i = 1; i < texts.size(); ++i) {
        const int gap = texts[i].first.first - texts[i - 1].first.second;
        if (gap < kGap)
          cut.push_back(Name(*texts[i - 1].second) + " \"" + texts[i - 1].second->text().toStdString() +
                        "\" and \"" + texts[i].second->text().toStdString() + "\" are " +
                        std::to_string(gap) + " px apart");
      }
    }
  }
  // A table shows all its columns side by side, with no sideways scrolling.
  void CheckTable(const QTableView& table) {
    const QHeaderView& header = *table.horizontalHeader();
    if (table.model() == nullptr || header.count() == 0) return;
    const QString first = table.model()->headerData(0, Qt::Horizontal).toString();
    Note(table, "columns " + first + "...", header.length(), table.viewport()->width());
  }
  void CheckList(const QListWidget& list) {
    const QFontMetrics fm(list.font());
    for (int i = 0; i < list.count(); ++i)
      Note(list, list.item(i)->text(), fm.horizontalAdvance(list.item(i)->text()) + 4,
           Room(list, list.viewport()->width()));
  }
};

QString UniqueInstanceName() {
  static std::atomic<int> n{0};
  return QStringLiteral("qvtextfit-%1-%2").arg(::getpid()).arg(++n);
}

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    random = std::make_unique<test::ScriptedRandom>(7);
    SetRandom(random.get());
    config.startUp.exePath = "/usr/games/quorvex";
    config.startUp.folders.quorvexHome = (dir.path() / "program").string();
    config.startUp.shippedDataFolders = {test::SourceDir() / "data"};
    config.instanceName = UniqueInstanceName();
    // The long language is chosen in the configuration file, so every
    // window is built in it at start-up.
    const fs::path program = dir.path() / "program";
    fs::create_directories(program);
    const std::string longFile = LongLanguageFile();
    test::PutFileBytes(program / "langwort.lng", longFile);
    Options.LastPath = program.string() + "/";
    ApplyDefaultOptions();
    Options.langFileName = "langwort.lng";
    SaveOptions();
    ResetSharedState();
    SetRandom(random.get());
    app = std::make_unique<TGP_Quorvex>(config);
    app->showWarning = [](const QString&) {};
    app->CreateWindows();
    ASSERT_EQ(Options.langFileName, "langwort.lng");
  }
  void TearDown() override {
    app.reset();
    ResetSharedState();
  }
  // Shows the window at the size it takes itself and checks it.
  void CheckShown(QWidget& window) {
    window.show();
    QApplication::processEvents();
    texts.Check(window);
  }

  // Opens a secondary window by its menu command, as the player opens it;
  // nullptr when no shown window of that type is found.
  template <typename TWindow>
  TWindow* OpenByCommand(const char* command) {
    auto* action = app->MainWindow()->findChild<QAction*>(command);
    if (action == nullptr) return nullptr;
    action->trigger();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TWindow*>(w); window != nullptr && window->isVisible()) return window;
    return nullptr;
  }
  // A history file of some games of every level and style over several days.
  void WriteSomeGames() {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 120; ++i) {
      const int mode = i % 3;
      const int span[3] = {40, 150, 500};
      test::Append(
          bytes, EncodeHistoryRecord(test::Game(
                     static_cast<uint8_t>(mode), static_cast<uint16_t>(3 + i * 37 % span[mode]),
                     static_cast<uint8_t>(i * 7 % 100), static_cast<uint16_t>(8 + i * 13 % (60 * (mode + 1))),
                     static_cast<uint8_t>(1 + i % 28), static_cast<uint8_t>(i % 2))));
    }
    test::WriteBytes(dir.path() / "program" / "history.dat", bytes);
  }

  test::TempDir dir;
  std::unique_ptr<test::ScriptedRandom> random;
  TAppConfig config;
  std::unique_ptr<TGP_Quorvex> app;
  TCutTexts texts;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

TEST_F(TextFitTest, EveryPageOfThePreferencesFitsItsTexts) {
  TOptions_window& window = *app->PreferencesWindow();
  test::TFakeDialogs dialogs;
  SetDialogs(&dialogs);
  window.Open(TOptionsPage::Player);
  QApplication::processEvents();
  for (int page = 1; page <= kOptionsPageCount; ++page) {
    window.SelectPage(static_cast<TOptionsPage>(page));
    CheckShown(window);
  }
  EXPECT_TRUE(texts.cut.empty()) << Joined(texts.cut);
  // Back in English (chosen on the Language page and applied) the window is
  // no smaller than it was designed.
  window.SelectPage(TOptionsPage::Language);
  QListWidget* files = test::Child<QListWidget>(window, "LangFLB");
  for (int row = 0; row < files->count(); ++row)
    if (files->item(row)->data(Qt::UserRole).toString() == "_english.lng") files->setCurrentRow(row);
  test::Child<QPushButton>(window, "ApplyBtn")->click();
  ASSERT_EQ(Options.langFileName, "_english.lng");
  EXPECT_GE(window.width(), kOptionsPageLeft + kOptionsPageWidth + 8);
}

TEST_F(TextFitTest, EverySecondaryWindowFitsItsTexts) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const std::string name = window->objectName().toStdString();
    if (name == "Options_window" || name == "History" || name.empty() || name == "Main") continue;
    if (qobject_cast<QMenu*>(window) != nullptr) continue;
    CheckShown(*window);
    window->hide();
  }
  EXPECT_TRUE(texts.cut.empty()) << Joined(texts.cut);
}

TEST_F(TextFitTest, TheLocalHighScoresFitTheirValuesAndLongNames) {
  WriteSomeGames();
  LoadHistoryFile();
  ReloadHighScoresFromHistory();
  Options.hsIntName = "Maximilian Alexander Johannson";  // 30 characters, the most a record takes
  Options.hsExpName = std::string(30, 'W');
  auto* window = OpenByCommand<TLocal_High_Scores>("HighScoresBtn");
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->values[2][3]->text().toStdString(), std::string(30, 'W'));
  texts.Check(*window);
  EXPECT_TRUE(texts.cut.empty()) << Joined(texts.cut);
}

TEST_F(TextFitTest, EveryStatisticsPageFitsItsTexts) {
  WriteSomeGames();
  auto* statistics = OpenByCommand<THistory>("StatisticsBtn");
  ASSERT_NE(statistics, nullptr);
  // The beginner review counts the file's 40 beginner games.
  ASSERT_EQ(statistics->sgModel->index(0, 1).data().toString().toStdString(), "40");
  for (int node = 1; node <= kStatPageCount; ++node) {
    statistics->SelectNode(node);
    CheckShown(*statistics);
  }
  EXPECT_TRUE(texts.cut.empty()) << Joined(texts.cut);
}

}  // namespace
}  // namespace qv
