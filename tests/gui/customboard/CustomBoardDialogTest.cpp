/*
 * Tests the custom board size dialog through its widgets: the texts, layout and density label, the
 * spin fields and their bounds, Enter, Esc and the refused close request, and the preset files
 * saved under the home folder. Each test starts from a beginner board and a bare main window that
 * the dialog disables while it is open. The last two tests drop the fixture's dialog and build one
 * through a TMain on first use, as the application does. They check that a board file's size read
 * before that build is kept for it, and that the custom command opens it.
 */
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
#include <functional>
#include <memory>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "flows/CustomBoardSize.h"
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

// Registers the QApplication environment with gtest so that one application object exists before
// any widget is built.
[[maybe_unused]] ::testing::Environment* const kQtEnvironment = test::AddQtApp<QApplication>();

// Sends only the key press, with no release, straight to the target. The focus does not move,
// which is why the tests that check focus-dependent reading can use it.
void Key(QWidget* target, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
}

// Types into a field as the user would, the field keeping the focus.
void Type(QLineEdit* field, const QString& text) {
  // Selecting everything and then pressing Backspace empties the field first, so an empty text
  // leaves the field blank.
  field->selectAll();
  Key(field, Qt::Key_Backspace);
  for (QChar c : text) Key(field, c.unicode(), QString(c));
}

// A synthetic focus-out with the tab reason; the field reacts as if the user had tabbed away,
// which is when it clamps its text.
void LeaveField(QWidget* field) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(field, &out);
}

class CustomBoardDialogTest : public test::CoreTest {
 protected:
  // Points the last path at the test's home folder, so the preset folder and its files are made
  // there and not in a real user folder.
  void SetUp() override {
    CoreTest::SetUp();
    Options.LastPath = home.path().string();
    mainWindow = std::make_unique<QWidget>();
    dialog = std::make_unique<Tcustom_board_size>();
    dialog->SetMainWindow(mainWindow.get());
    // With these values the dialog's fields read 8 x 8 with 10 mines, as the creation test checks;
    // the two maxima are one less than the sizes shown.
    GameMode = gmBeginner;
    BoardMaxX = BoardMaxY = 7;
    MineCount = 10;
  }
  // The dialog holds a pointer to the main window, so it is destroyed first and never outlives it.
  void TearDown() override {
    dialog.reset();
    mainWindow.reset();
    CoreTest::TearDown();
  }
  // The main window must be shown before CustomBtnClick, since the tests then check that opening
  // disables it and applying enables it again.
  void Open() {
    mainWindow->show();
    dialog->CustomBtnClick();
  }
  TBoardSize Fields() const { return dialog->Fields(); }
  // The density is the mine count over the cell count, shown with a decimal comma: 10 mines on 8 x
  // 8 = 64 cells gives "15,625 %".
  QString Density() const { return W<QLabel>("lPercents")->text(); }
  fs::path Folder() const { return home.path() / "board_presets"; }
  // Fails the test unless exactly one list entry has this exact name, then makes it current for
  // Load, Delete or a double click.
  void Select(const QString& name) {
    const auto items = W<QListWidget>("flb")->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name.toStdString();
    W<QListWidget>("flb")->setCurrentItem(items.front());
  }

  std::unique_ptr<QWidget> mainWindow;
  // A widget of the window, found by its object name.
  template <class T>
  T* W(const char* name) const {
    return test::Child<T>(*dialog, name);
  }
  std::unique_ptr<Tcustom_board_size> dialog;
};

// The dialog is a top-level window without a Qt parent, and its title, radio captions and fields
// come from the English captions.
TEST_F(CustomBoardDialogTest, CreationSetsCaptionsAndDensity) {
  EXPECT_EQ(dialog->parent(), nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Custom Board Setup");
  EXPECT_EQ(W<QRadioButton>("r3")->text(), "30 x 16 , 99 mines");
  EXPECT_EQ(W<QPushButton>("bDelete")->text(), "Delete");
  EXPECT_EQ(Fields(), (TBoardSize{8, 8, 10}));
  EXPECT_EQ(Density(), "15,625 %");
  // The designed size, or more where the fonts need it (the whole texts are
  // checked below).
  const QSize english = dialog->size();
  // Only lower bounds are checked, because font metrics may enlarge the dialog beyond its designed
  // size.
  EXPECT_GE(english.width(), 264);
  EXPECT_GE(english.height(), 241);

  // A language change reaches the dialog; the density label is computed.
  SetCaption(kCapApply0036, "Anwenden");
  // The label is recomputed, not translated, so after the language change it still shows the same
  // number.
  ApplyCaptions();
  EXPECT_EQ(W<QPushButton>("bApply")->text(), "Anwenden");
  EXPECT_EQ(Density(), "15,625 %");
  // Longer preset captions make the dialog wider instead of cutting them;
  // back in English it has its own size again.
  const char* longer[3] = {"Speichern", "Hochladen", "Entfernen"};
  // The three preset button captions are consecutive caption ids starting at kCapSave0295, so
  // adding i reaches Save, Load and Delete.
  for (int i = 0; i < 3; ++i) SetCaption(kCapSave0295 + i, longer[i]);
  ApplyCaptions();
  for (QPushButton* b : {W<QPushButton>("bSave"), W<QPushButton>("bLoad"), W<QPushButton>("bDelete")})
    EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
  // Going back to English must restore the exact size recorded above; a dialog that only grows
  // would fail here.
  SetEnglishCaptions();
  ApplyCaptions();
  EXPECT_EQ(dialog->size(), english);
}

TEST_F(CustomBoardDialogTest, EveryControlFitsWithItsWholeCaptionAndNoneCoversAnother) {
  Open();
  std::vector<QWidget*> controls;
  // Counts only visible direct children, so the shown controls must number 17, all inside the
  // dialog and none overlapping another.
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
  for (QRadioButton* r : {W<QRadioButton>("r1"), W<QRadioButton>("r2"), W<QRadioButton>("r3")})
    EXPECT_GE(r->width(), r->sizeHint().width()) << r->text().toStdString();
}

// The mine bound is 99% of the cells: 64 cells allow at most 63 mines, and 63 / 64 shows "98,437
// %".
TEST_F(CustomBoardDialogTest, FieldsFollowTheSizeAndTheirBounds) {
  Open();
  // The field clamps while the text is typed, so 64 turns into 63 before it loses the focus.
  Type(W<TSpinEdit>("edMines"), "64");
  EXPECT_EQ(W<TSpinEdit>("edMines")->text(), "63") << "clamped at once";
  EXPECT_EQ(Density(), "98,437 %");

  // The third preset is 30 x 16 with 99 mines, 99 / 480 cells = 20,625 %.
  W<QRadioButton>("r3")->click();
  EXPECT_EQ(Fields(), (TBoardSize{30, 16, 99}));
  EXPECT_EQ(Density(), "20,625 %");
  // With 30 x 30 = 900 cells, 891 mines is exactly 99%.
  dialog->SetFields({30, 30, 891});
  // Lowering the height leaves the mines; the smaller bound acts on their next change.
  Type(W<TSpinEdit>("edHeight"), "8");
  // 30 x 8 = 240 cells allow only 237 mines, yet the mine field keeps 891, because only a change
  // to that field applies the new bound.
  EXPECT_EQ(Fields(), (TBoardSize{30, 8, 891}));
  // Apply refuses the 891 mines with a note and keeps the dialog open.
  W<QPushButton>("bApply")->click();
  EXPECT_EQ(view.infos,
            std::vector<std::string>{"Board mines value must be in interval 1..99% of board capacity"});
  EXPECT_TRUE(dialog->isVisible());

  // Text that is no number reads as the lower bound; leaving a field clamps it.
  Type(W<TSpinEdit>("edWidth"), "");
  // An empty width reads as its lower bound 8.
  EXPECT_EQ(Fields().width, 8);
  Type(W<TSpinEdit>("edWidth"), "5");
  EXPECT_EQ(Fields().width, 5) << "read unchanged while the field has the focus";
  // Only the focus-out clamps the typed 5 up to 8 in the text.
  LeaveField(W<TSpinEdit>("edWidth"));
  EXPECT_EQ(W<TSpinEdit>("edWidth")->text(), "8");
  Type(W<TSpinEdit>("edWidth"), "99");
  // Up on a width typed above the upper bound lands on 30, and Down then steps to 29.
  Key(W<TSpinEdit>("edWidth"), Qt::Key_Up);
  EXPECT_EQ(Fields().width, 30);
  Key(W<TSpinEdit>("edWidth"), Qt::Key_Down);
  EXPECT_EQ(Fields().width, 29);
}

// Return or Enter in a spin field acts like Apply. A width below 8 is refused with a note, the
// dialog stays open, and the game mode does not change.
TEST_F(CustomBoardDialogTest, EnterAppliesTheTypedValue) {
  Open();
  EXPECT_FALSE(mainWindow->isEnabled());
  Type(W<TSpinEdit>("edWidth"), "5");
  Key(W<TSpinEdit>("edWidth"), Qt::Key_Return);
  EXPECT_EQ(view.infos, std::vector<std::string>{"Board width value must be in interval 8..30"});
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(GameMode, gmBeginner);

  Type(W<TSpinEdit>("edWidth"), "20");
  Type(W<TSpinEdit>("edHeight"), "12");
  Type(W<TSpinEdit>("edMines"), "50");
  // 20 x 12 with 50 mines is valid, so the game switches to custom mode, the dialog closes and the
  // main window is enabled again.
  Key(W<TSpinEdit>("edMines"), Qt::Key_Enter);
  EXPECT_EQ(GameMode, gmCustom);
  EXPECT_EQ(BoardWidth(), 20);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(mainWindow->isEnabled());
  EXPECT_EQ(NewestDebugLine(), "data clearance done for custom board 20x12, 50 mines");
}

// A close request is ignored so that the dialog stays open. Only the Esc action dismisses it, and
// it throws the typed width away, so the board stays 8 wide.
TEST_F(CustomBoardDialogTest, EscCancelsAndCloseRequestsAreRefused) {
  Open();
  // A default-constructed close event starts accepted; the dialog's handler must call ignore for
  // the check below to pass.
  QCloseEvent close;
  QCoreApplication::sendEvent(dialog.get(), &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(dialog->isVisible());

  Type(W<TSpinEdit>("edWidth"), "20");
  W<QAction>("ExitBtn")->trigger();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(mainWindow->isEnabled());
  EXPECT_EQ(NewestDebugLine(), "custom mode dismissed");
  EXPECT_EQ(GameMode, gmBeginner);
  EXPECT_EQ(BoardWidth(), 8);
  EXPECT_EQ(W<QAction>("ExitBtn")->shortcut(), QKeySequence(Qt::Key_Escape));
}

// Two preset files are made by hand: one with an upper-case name and extension, and one whose name
// holds no size.
TEST_F(CustomBoardDialogTest, PresetsSaveLoadAndDelete) {
  Open();
  EXPECT_TRUE(fs::is_directory(Folder()));
  std::ofstream(Folder() / "abc.qbp") << "";
  std::ofstream(Folder() / "9X9-11MINES_(13,580).QBP") << "";
  dialog->SetFields({20, 12, 50});
  W<QPushButton>("bSave")->click();
  QStringList shown;
  for (int i = 0; i < W<QListWidget>("flb")->count(); ++i) shown << W<QListWidget>("flb")->item(i)->text();
  // The list is in character order, not number order: "20x12" comes before "9X9", and digits come
  // before letters.
  EXPECT_EQ(shown, (QStringList{"20x12-50mines_(20,833).qbp", "9X9-11MINES_(13,580).QBP", "abc.qbp"}));

  // Load with no selection gives a note, and the fields stay as they are.
  W<QPushButton>("bLoad")->click();
  EXPECT_EQ(view.infos.back(), "File not selected");
  Select("9X9-11MINES_(13,580).QBP");
  W<QPushButton>("bLoad")->click();
  EXPECT_EQ(Fields(), (TBoardSize{9, 9, 11}));
  Select("abc.qbp");
  // A double click loads like the Load button. A name from which no size can be read gives "Cannot
  // load file" and changes no field.
  emit W<QListWidget>("flb")->itemDoubleClicked(W<QListWidget>("flb")->currentItem());
  EXPECT_EQ(view.infos.back(), "Cannot load file");
  EXPECT_EQ(Fields(), (TBoardSize{9, 9, 11})) << "a refused name changes no field";

  // Delete removes the selected file from disk and from the list without any question or note, so
  // the note count stays at the two above.
  W<QPushButton>("bDelete")->click();
  EXPECT_FALSE(fs::exists(Folder() / "abc.qbp"));
  EXPECT_EQ(W<QListWidget>("flb")->count(), 2);
  EXPECT_EQ(view.infos.size(), 2u) << "deletion asks nothing and reports nothing";
}

// The dialog as the application owns it: built on the first call.
struct LazyDialog {
  // The lambda made by Maker captures this, so the LazyDialog must outlive every call to it.
  explicit LazyDialog(TMain& m) : main(m) {}
  TMain& main;
  std::unique_ptr<Tcustom_board_size> dialog;
  int builds = 0;
  std::function<Tcustom_board_size&()> Maker() {
    return [this]() -> Tcustom_board_size& {
      // Builds the dialog only on the first call and counts the builds; later calls return the
      // same object.
      if (!dialog) ++builds, dialog = MakeCustomBoard(main);
      return *dialog;
    };
  }
};

// The name check stands in for a type check before the static_cast, so only the dialog may use
// that object name.
Tcustom_board_size* TopLevelDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "custom_board_size") return static_cast<Tcustom_board_size*>(w);
  return nullptr;
}

// A board file's size is kept while the dialog does not exist; the dialog
// built later starts from it, and from then on the size goes through its fields.
TEST_F(CustomBoardDialogTest, ABoardFileSizeIsKeptForTheDialogBuiltLater) {
  // The fixture's dialog is dropped so that a top-level "custom_board_size" exists only once
  // MakeCustomBoard builds one.
  dialog.reset();
  TMain main;
  test::FakeMainView fake;
  // Installs the fake main view for the scope of the test, so TMain's calls reach the fake.
  TScopedInstall installedFake(SetMainView, &fake);
  LazyDialog lazy(main);
  EXPECT_EQ(CustomBoardFields(), (TBoardSize{8, 8, 10}));
  // Before any dialog exists, the size is stored and returned as given.
  EXPECT_EQ(ApplyBoardFileSize({9, 10, 11}), (TBoardSize{9, 10, 11}));
  EXPECT_EQ(TopLevelDialog(), nullptr) << "a board file builds no dialog";
  EXPECT_EQ(CustomBoardFields(), (TBoardSize{9, 10, 11}));
  Tcustom_board_size& made = lazy.Maker()();
  EXPECT_EQ(&made, TopLevelDialog());
  EXPECT_EQ(made.Fields(), (TBoardSize{9, 10, 11}));
  EXPECT_FALSE(made.isVisible());
  EXPECT_EQ(&CustomBoardView(), static_cast<ICustomBoardView*>(&made));
  // Once the dialog exists, the size goes through its fields, so a width of 40 comes back clamped
  // to 30.
  EXPECT_EQ(ApplyBoardFileSize({40, 12, 12}), (TBoardSize{30, 12, 12}));
  EXPECT_EQ(made.Fields(), (TBoardSize{30, 12, 12}));
  EXPECT_EQ(lazy.builds, 1);
  // Destroying the owned dialog removes the top-level window, because nothing else keeps it.
  lazy.dialog.reset();
  EXPECT_EQ(TopLevelDialog(), nullptr);
}

TEST_F(CustomBoardDialogTest, CustomCommandOpensOverTheMainWindow) {
  dialog.reset();
  TMain main;
  test::FakeMainView fake;
  TScopedInstall installedFake(SetMainView, &fake);
  LazyDialog lazy(main);
  // The command's handler builds the dialog on first use through the lazy maker and hands it to
  // CustomBoardCommand.
  main.ConnectCommand(TCommand::CustomBtn, [&] { CustomBoardCommand(main, lazy.Maker()()); });
  QAction* command = &main.Command(TCommand::CustomBtn);
  EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_4));
  EXPECT_EQ(TopLevelDialog(), nullptr) << "built when first needed";
  // The dialog is built now so that r2 can be checked before the command runs; the command then
  // reuses it, which keeps the build count at 1.
  lazy.Maker()();  // built as the command would build it, to mark a radio button first
  auto* installed = main.findChild<Tcustom_board_size*>();
  EXPECT_EQ(installed, nullptr) << "the dialog has no Qt parent";
  Tcustom_board_size* opened = TopLevelDialog();
  ASSERT_NE(opened, nullptr);

  // From expert mode the command fills the fields with the expert size. It also clears the radio
  // mark set by hand and resets PlaybackMode to 0.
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

  // Applying the expert size keeps the mode expert; the dialog closes and the main window is
  // enabled again.
  test::Child<QPushButton>(*opened, "bApply")->click();
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_TRUE(main.isEnabled());
  EXPECT_FALSE(opened->isVisible());
  EXPECT_EQ(lazy.builds, 1);
  lazy.dialog.reset();
}

}  // namespace
}  // namespace qv
