// Texts from files, replays, language files and the player reach the
// windows as plain text: tags in them are shown, never obeyed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "GP_Quorvex.h"
#include "base/FCap.h"
#include "base/FData.h"
#include "base/MainView.h"
#include "engine/GameState.h"
#include "gui/main/FMain.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/TestFiles.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

const QString kEvil = QStringLiteral("<font color=red size=6>EVIL");
const QString kBig = QStringLiteral("<h1>BIG</h1>");

using test::CloseNextBox;
using test::TShownBox;

class PlainTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSharedState();
    config.startUp.exePath = "/usr/games/quorvex";
    config.startUp.folders.quorvexHome = (dir.path() / "program").string();
    config.startUp.shippedDataFolders = {test::SourceDir() / "data"};
    static std::atomic<int> n{0};
    config.instanceName = QStringLiteral("qvplain-%1-%2").arg(::getpid()).arg(++n);
  }
  void TearDown() override {
    app.reset();
    ResetSharedState();
  }
  void Create() {
    app = std::make_unique<TGP_Quorvex>(config);
    app->CreateWindows();
  }
  test::TempDir dir;
  TAppConfig config;
  std::unique_ptr<TGP_Quorvex> app;
};

TEST_F(PlainTextTest, TagsInAFileNameACaptionAndAPlayerNameAreShownAsWritten) {
  // A command-line file name with tags, refused in a box.
  const fs::path named = dir.path() / "<font color=red size=6>EVIL.txt";
  test::PutFileBytes(named, "not a replay");
  config.startUp.arguments = {named.string()};
  std::vector<TShownBox> shown;
  CloseNextBox(shown);
  Create();
  EXPECT_EQ(static_cast<int>(app->StartUp().end), static_cast<int>(TStartUpEnd::NotAReplayFile));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].format, Qt::PlainText);
  EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(named.string()))) << shown[0].text.toStdString();

  // A caption from a language file in a message box.
  SetCaption(kCapHistoryFileManualCorruptionDetected, kBig.toStdString());
  CloseNextBox(shown);
  MainView().ShowInfo(Caption(kCapHistoryFileManualCorruptionDetected));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].format, Qt::PlainText);
  EXPECT_EQ(shown[1].text, kBig);

  // A replay's player name in the player panel during playback.
  ReplayPlayerName = kEvil.toStdString();
  app->MainWindow()->RefreshPlayerPanel();
  app->MainWindow()->show();
  QLabel* panel = test::Child<QLabel>(*app->MainWindow(), "NameLabel");
  EXPECT_EQ(panel->textFormat(), Qt::PlainText);
  EXPECT_EQ(panel->text(), kEvil);
  app->MainWindow()->hide();
}

TEST_F(PlainTextTest, EveryLabelIsPlainOnceShownUnlessMarkedRich) {
  Create();
  QWidget window;
  auto* label = new QLabel(kBig, &window);
  auto* rich = new QLabel(kBig, &window);
  rich->setProperty("qvRichText", true);
  window.show();
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(rich->textFormat(), Qt::AutoText);
  // A tool tip is shown escaped: its tags appear as written.
  label->setToolTip(kBig);
  QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), label->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(label, &help);
  QLabel* tip = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) tip = static_cast<QLabel*>(w);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(tip->text().contains(QStringLiteral("&lt;h1&gt;BIG"))) << tip->text().toStdString();
  EXPECT_EQ(label->toolTip(), kBig);  // the widget keeps its text
  // A box made by any window is a label too.
  std::vector<TShownBox> shown;
  CloseNextBox(shown);
  QMessageBox::information(nullptr, QStringLiteral("title"), kEvil);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].format, Qt::PlainText);
}

}  // namespace
}  // namespace qv
