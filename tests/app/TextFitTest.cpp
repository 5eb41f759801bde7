// Every window at its default size in a language whose captions are all 1.6
// times as long as the English ones: no label, button, check box, group
// title, list entry or column heading is cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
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
#include "gui/history/FHistory.h"
#include "gui/preferences/FOptions.h"
#include "shell/ConfigFile.h"
#include "shell/LanguageFile.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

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
    }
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
      Note(header, text, fm.horizontalAdvance(text) + margin, header.sectionSize(i));
    }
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
  window.showInfo = [](const std::string&) {};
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

TEST_F(TextFitTest, EveryStatisticsPageFitsItsTexts) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* statistics = qobject_cast<THistory*>(window);
    if (statistics == nullptr) continue;
    for (int node = 1; node <= 27; ++node) {
      statistics->SelectNode(node);
      CheckShown(*statistics);
    }
  }
  EXPECT_TRUE(texts.cut.empty()) << Joined(texts.cut);
}

}  // namespace
}  // namespace qv
