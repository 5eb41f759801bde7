#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <fstream>
#include <memory>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "gui/customboard/Fcustom_board_size.h"
#include "gui/main/FMain.h"
#include "shell/CustomBoard.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

void Key(QWidget* target, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
}

// Types into a field as the user would, the field keeping the focus.
void Type(QLineEdit* field, const QString& text) {
  field->selectAll();
  Key(field, Qt::Key_Backspace);
  for (QChar c : text) Key(field, c.unicode(), QString(c));
}

void LeaveField(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

class CustomBoardDialogTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    mainWindow = std::make_unique<QWidget>();
    dialog = std::make_unique<Tcustom_board_size>();
    dialog->SetMainWindow(mainWindow.get());
    GameMode = gmBeginner;
    BoardMaxX = BoardMaxY = 7;
    MineCount = 10;
  }
  void TearDown() override {
    dialog.reset();
    mainWindow.reset();
    CoreTest::TearDown();
  }
  void Open() {
    mainWindow->show();
    dialog->CustomBtnClick();
  }
  TBoardSize Fields() const { return dialog->Fields(); }
  QString Density() const { return test::Child<QLabel>(*dialog, "lPercents")->text(); }
  fs::path Folder() const { return home.path() / "board_presets"; }
  void Select(const QString& name) {
    const auto items = test::Child<QListWidget>(*dialog, "flb")->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    test::Child<QListWidget>(*dialog, "flb")->setCurrentItem(items.front());
  }

  std::unique_ptr<QWidget> mainWindow;
  std::unique_ptr<Tcustom_board_size> dialog;
};

TEST_F(CustomBoardDialogTest, CreationSetsFlagCaptionsAndDensity) {
  EXPECT_EQ(CustomBoardFormCreated, 1);
  EXPECT_EQ(dialog->parent(), nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Custom Board Setup");
  EXPECT_EQ(test::Child<QRadioButton>(*dialog, "r3")->text(), "30 x 16 , 99 mines");
  EXPECT_EQ(test::Child<QPushButton>(*dialog, "bDelete")->text(), "Delete");
  EXPECT_EQ(Fields(), (TBoardSize{8, 8, 10}));
  EXPECT_EQ(Density(), "15,625 %");
  EXPECT_EQ(dialog->size(), QSize(264, 241));

  // A language change reaches the dialog; the density label is computed.
  SetCaption(36, "Anwenden");
  ApplyCaptions();
  EXPECT_EQ(test::Child<QPushButton>(*dialog, "bApply")->text(), "Anwenden");
  EXPECT_EQ(Density(), "15,625 %");
  // Longer preset captions make the dialog wider instead of cutting them;
  // back in English it has its own size again.
  const char* longer[3] = {"Speichern", "Hochladen", "Entfernen"};
  for (int i = 0; i < 3; ++i) SetCaption(295 + i, longer[i]);
  ApplyCaptions();
  for (QPushButton* b :
       {test::Child<QPushButton>(*dialog, "bSave"), test::Child<QPushButton>(*dialog, "bLoad"),
        test::Child<QPushButton>(*dialog, "bDelete")})
    EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
  SetEnglishCaptions();
  ApplyCaptions();
  EXPECT_EQ(dialog->size(), QSize(264, 241));
}

TEST_F(CustomBoardDialogTest, EveryControlFitsWithItsWholeCaptionAndNoneCoversAnother) {
  Open();
  std::vector<QWidget*> controls;
  for (QWidget* w : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isVisible()) controls.push_back(w);
  ASSERT_EQ(controls.size(), 17u);
  for (QWidget* w : controls) {
    EXPECT_TRUE(dialog->rect().contains(w->geometry())) << w->objectName().toStdString();
    for (QWidget* other : controls) {
      if (other != w) {
        EXPECT_FALSE(w->geometry().intersects(other->geometry()))
            << w->objectName().toStdString() << " covers " << other->objectName().toStdString();
      }
    }
  }
  for (QRadioButton* r : {test::Child<QRadioButton>(*dialog, "r1"), test::Child<QRadioButton>(*dialog, "r2"),
                          test::Child<QRadioButton>(*dialog, "r3")})
    EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
}

TEST_F(CustomBoardDialogTest, FieldsFollowTheSizeAndTheirBounds) {
  Open();
  Type(test::Child<TSpinEdit>(*dialog, "edMines"), "64");
  EXPECT_EQ(test::Child<TSpinEdit>(*dialog, "edMines")->text(), "63") << "clamped at once";
  EXPECT_EQ(Density(), "98,437 %");

  test::Child<QRadioButton>(*dialog, "r3")->click();
  EXPECT_EQ(Fields(), (TBoardSize{30, 16, 99}));
  EXPECT_EQ(Density(), "20,625 %");
  dialog->SetFields({30, 30, 891});
  // Lowering the height leaves the mines; the smaller bound acts on their next change.
  Type(test::Child<TSpinEdit>(*dialog, "edHeight"), "8");
  EXPECT_EQ(Fields(), (TBoardSize{30, 8, 891}));
  test::Child<QPushButton>(*dialog, "bApply")->click();
  EXPECT_EQ(view.infos,
            std::vector<std::string>{"Board mines value must be in interval 1..99% of board capacity"});
  EXPECT_TRUE(dialog->isVisible());

  // Text that is no number reads as the lower bound; leaving a field clamps it.
  Type(test::Child<TSpinEdit>(*dialog, "edWidth"), "");
  EXPECT_EQ(Fields().width, 8);
  Type(test::Child<TSpinEdit>(*dialog, "edWidth"), "5");
  EXPECT_EQ(Fields().width, 5) << "read unchanged while the field has the focus";
  LeaveField(test::Child<TSpinEdit>(*dialog, "edWidth"));
  EXPECT_EQ(test::Child<TSpinEdit>(*dialog, "edWidth")->text(), "8");
  Type(test::Child<TSpinEdit>(*dialog, "edWidth"), "99");
  Key(test::Child<TSpinEdit>(*dialog, "edWidth"), Qt::Key_Up);
  EXPECT_EQ(Fields().width, 30);
  Key(test::Child<TSpinEdit>(*dialog, "edWidth"), Qt::Key_Down);
  EXPECT_EQ(Fields().width, 29);
}

TEST_F(CustomBoardDialogTest, EnterAppliesTheTypedValue) {
  Open();
  EXPECT_FALSE(mainWindow->isEnabled());
  Type(test::Child<TSpinEdit>(*dialog, "edWidth"), "5");
  Key(test::Child<TSpinEdit>(*dialog, "edWidth"), Qt::Key_Return);
  EXPECT_EQ(view.infos, std::vector<std::string>{"Board width value must be in interval 8..30"});
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(GameMode, gmBeginner);

  Type(test::Child<TSpinEdit>(*dialog, "edWidth"), "20");
  Type(test::Child<TSpinEdit>(*dialog, "edHeight"), "12");
  Type(test::Child<TSpinEdit>(*dialog, "edMines"), "50");
  Key(test::Child<TSpinEdit>(*dialog, "edMines"), Qt::Key_Enter);
  EXPECT_EQ(GameMode, gmCustom);
  EXPECT_EQ(BoardWidth(), 20);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(mainWindow->isEnabled());
  EXPECT_EQ(NewestDebugLine(), "data clearance done for custom board 20x12, 50 mines");
}

TEST_F(CustomBoardDialogTest, EscCancelsAndCloseRequestsAreRefused) {
  Open();
  QCloseEvent close;
  QCoreApplication::sendEvent(dialog.get(), &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(dialog->isVisible());

  Type(test::Child<TSpinEdit>(*dialog, "edWidth"), "20");
  test::Child<QAction>(*dialog, "ExitBtn")->trigger();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(mainWindow->isEnabled());
  EXPECT_EQ(NewestDebugLine(), "custom mode dismissed");
  EXPECT_EQ(GameMode, gmBeginner);
  EXPECT_EQ(BoardWidth(), 8);
  EXPECT_EQ(test::Child<QAction>(*dialog, "ExitBtn")->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(CustomBoardDialogTest, PresetsSaveLoadAndDelete) {
  Open();
  EXPECT_TRUE(fs::is_directory(Folder()));
  std::ofstream(Folder() / "abc.qbp") << "";
  std::ofstream(Folder() / "9X9-11MINES_(13,580).QBP") << "";
  dialog->SetFields({20, 12, 50});
  test::Child<QPushButton>(*dialog, "bSave")->click();
  QStringList shown;
  for (int i = 0; i < test::Child<QListWidget>(*dialog, "flb")->count(); ++i)
    shown << test::Child<QListWidget>(*dialog, "flb")->item(i)->text();
  EXPECT_EQ(shown, (QStringList{"20x12-50mines_(20,833).qbp", "9X9-11MINES_(13,580).QBP", "abc.qbp"}));

  test::Child<QPushButton>(*dialog, "bLoad")->click();
  EXPECT_EQ(view.infos.back(), "File not selected");
  Select("9X9-11MINES_(13,580).QBP");
  test::Child<QPushButton>(*dialog, "bLoad")->click();
  EXPECT_EQ(Fields(), (TBoardSize{9, 9, 11}));
  Select("abc.qbp");
  emit test::Child<QListWidget>(*dialog, "flb")
      ->itemDoubleClicked(test::Child<QListWidget>(*dialog, "flb")->currentItem());
  EXPECT_EQ(view.infos.back(), "Cannot load file");
  EXPECT_EQ(Fields(), (TBoardSize{9, 9, 11})) << "a refused name changes no field";

  test::Child<QPushButton>(*dialog, "bDelete")->click();
  EXPECT_FALSE(fs::exists(Folder() / "abc.qbp"));
  EXPECT_EQ(test::Child<QListWidget>(*dialog, "flb")->count(), 2);
  EXPECT_EQ(view.infos.size(), 2u) << "deletion asks nothing and reports nothing";
}

TEST_F(CustomBoardDialogTest, CustomCommandOpensOverTheMainWindow) {
  dialog.reset();
  TMain main;
  test::FakeMainView fake;
  TScopedInstall installedFake(SetMainView, &fake);
  InstallCustomBoard(main);
  QAction* command = main.Command("CustomBtn");
  ASSERT_NE(command, nullptr);
  EXPECT_TRUE(command->isEnabled());
  EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_4));
  auto* installed = main.findChild<Tcustom_board_size*>();
  EXPECT_EQ(installed, nullptr) << "the dialog has no Qt parent";
  Tcustom_board_size* opened = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "custom_board_size") opened = static_cast<Tcustom_board_size*>(w);
  ASSERT_NE(opened, nullptr);

  GameMode = gmExpert;
  PlaybackMode = 1;
  main.show();
  test::Child<QRadioButton>(*opened, "r2")->setChecked(true);
  command->trigger();
  EXPECT_TRUE(opened->isVisible());
  EXPECT_FALSE(main.isEnabled());
  EXPECT_EQ(opened->Fields(), (TBoardSize{30, 16, 99}));
  EXPECT_FALSE(test::Child<QRadioButton>(*opened, "r2")->isChecked());
  EXPECT_EQ(PlaybackMode, 0);
  EXPECT_FALSE(command->isChecked()) << "the level marks follow the game";
  EXPECT_TRUE(fs::is_directory(Folder()));

  test::Child<QPushButton>(*opened, "bApply")->click();
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_TRUE(main.isEnabled());
  EXPECT_FALSE(opened->isVisible());
}

}  // namespace
}  // namespace qv
