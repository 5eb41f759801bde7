/*
 * Drives the preferences window the way a player would, sending real key and mouse events to its
 * controls. It checks the options record, the configuration file, the language captions, the main
 * window's player panel and the counters template editor. The fixture creates a fresh home folder
 * with two language files, a shown main window and an options window bound to it. It also installs
 * fake dialogs whose notes, questions, answer and chosen file the tests read and set. Controls are
 * reached by object name through W, C and the window's Control lookup.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/OptionsTable.h"
#include "counters/CounterTemplate.h"
#include "engine/GameState.h"
#include "gui/about/FAbout.h"
#include "gui/about/FMultiplayer.h"
#include "gui/counters/FCounters.h"
#include "gui/debug/Fdebug.h"
#include "gui/kit/Memo.h"
#include "gui/main/FMain.h"
#include "gui/main/Flags.h"
#include "gui/preferences/FOptions.h"
#include "gui/preferences/OptionsLayout.h"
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

// Registers one QApplication for the whole test binary, set up before the tests create any widget.
[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Real input, sent to the widget that receives it.
void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Press and release are delivered to the widget itself at once, without the event loop or focus
  // routing.
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &press);
  QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    // Letters are sent as their upper-case key code with the original character as text; a newline
    // becomes Return carrying a carriage return.
    const int key = c == '\n' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
    Key(w, key, c == '\n' ? QString("\r") : QString(c));
  }
}

// Replaces the whole text of an edit, a spin box or a memo.
void Retype(QWidget* w, const QString& text) {
  // Select-all and then Delete empty the control before the new text is typed.
  w->setFocus();
  Key(w, Qt::Key_A, {}, Qt::ControlModifier);
  Key(w, Qt::Key_Delete);
  Type(w, text);
}

void Click(QWidget* w, QPoint at = QPoint(-1, -1)) {
  // The default point is 6 px in from the left edge at half height.
  if (at == QPoint(-1, -1)) at = QPoint(6, w->height() / 2);
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    // The press reports the left button as held; the release reports no button held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

void ClickItem(QListWidget* list, int row) {
  // Item views take mouse input on their viewport, so the click goes to the centre of the item's
  // rectangle there.
  Click(list->viewport(), list->visualItemRect(list->item(row)).center());
}

class OptionsWindowTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Everything the window reads and writes goes to the home folder of the current test.
    Options.LastPath = home.path().string() + "/";
    ApplyDefaultOptions();
    // Two language files: one that renames only caption 0119, and one whose header names its
    // language and which renames 0119, 0122 and 0239.
    test::PutFileBytes(home.path() / "_english.lng", "0119=Preferences\r\n");
    test::PutFileBytes(home.path() / "Deutsch.LNG",
                       "; Gridprowler Quorvex language file: Deutsch\r\n;\r\n"
                       "0119=Einstellungen\r\n0122=Anwenden\r\n0239=Einstellungen\r\n");
    main = std::make_unique<TMain>();
    main->show();
    window = std::make_unique<TOptions_window>();
    // The window is bound to main, which it disables while it is open; TearDown therefore destroys
    // the window before main.
    window->SetMainWindow(main.get());
    SetDialogs(&dialogs);
  }
  void TearDown() override {
    window.reset();
    main.reset();
    CoreTest::TearDown();
  }

  // TOptionsPage numbers pages from 1, but the list shows them from row 0.
  void ClickPage(TOptionsPage page) { ClickItem(W<QListWidget>("PageSeL"), static_cast<int>(page) - 1); }
  template <class T>
  T* C(std::string_view name) {
    T* control = window->Control<T>(name);
    // A missing control fails the test with its name but still returns null.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // The record as it was written: read back from the file alone.
  tOptionsSet FromFile() {
    tOptionsSet read;
    // Defaults come first, so fields absent from the file read back as their defaults; the
    // math-module flag is read and thrown away.
    for (const TOptionDescriptor& d : OptionDescriptors()) ApplyOptionDefault(read, d);
    uint8_t math = 0;
    ReadConfigText(test::FileBytes(home.path() / "quorvex.dat"), read, math);
    return read;
  }

  std::unique_ptr<TMain> main;
  // A widget of the window, found by its object name.
  template <class T>
  T* W(const char* name) const {
    return test::Child<T>(*window, name);
  }
  std::unique_ptr<TOptions_window> window;
  test::TFakeDialogs dialogs;
  // These references alias fields of dialogs, which is declared above them and is therefore
  // constructed first.
  std::vector<std::string>& infos = dialogs.notes;
  std::vector<std::string>& questions = dialogs.questions;
  bool& answer = dialogs.answer;
  fs::path saveAs;

  // The file the next file chooser answers with.
  fs::path Chosen(const fs::path& file) {
    // The fake file chooser answers with this one path.
    dialogs.files = {QString::fromStdString(file.string())};
    return file;
  }
};

// The value each field gets by the player's input in the round trip below.
struct TTarget {
  int64_t number = 0;
  std::string text;
};

// Fields whose check box enables other controls start cleared and end set.
bool IsEnabler(const TOptionDescriptor& d) {
  for (const TOptionDescriptor& other : OptionDescriptors())
    if (UiOf(other).enabledBy == d.name) return true;
  return false;
}

TEST_F(OptionsWindowTest, EveryControlRoundTripsThroughTheFile) {
  // With the enablers at 0, the CheckBox case below expects 1 for each of them.
  for (const TOptionDescriptor& d : OptionDescriptors())
    if (IsEnabler(d)) SetOptionNumber(Options, d, 0);
  window->Open(TOptionsPage::Player);
  std::map<std::string_view, TTarget> targets;
  int n = 0;
  // Visits every page in order and gives each option on it one input, recording in targets the
  // value that input should produce.
  for (int p = 1; p <= kOptionsPageCount; ++p) {
    const auto page = static_cast<TOptionsPage>(p);
    ClickPage(page);
    ASSERT_EQ(window->CurrentPage(), page);
    for (const TOptionDescriptor* d : OptionsOnPage(page)) {
      QWidget* control = window->Control(UiOf(*d).control);
      ASSERT_NE(control, nullptr) << d->name;
      TTarget& t = targets[d->name];
      const int64_t now = GetOptionNumber(Options, *d);
      switch (UiOf(*d).kind) {
        case TOptionControl::CheckBox:
          // A disabled check box ignores the click, so its value is expected to stay unchanged.
          t.number = UiOf(*d).disabled ? now : !now;
          Click(control);
          break;
        case TOptionControl::Edit:
          // Each edit gets its own text, v1, v2 and so on, so a field stored in another field's
          // place would show up.
          t.text = "v" + std::to_string(++n);
          Retype(control, QString::fromStdString(t.text));
          break;
        case TOptionControl::Spin:
          // One below the maximum, so clamping at the limit cannot produce the expected value by
          // chance.
          t.number = d->maxValue - 1;
          Retype(control, QString::number(t.number));
          break;
        case TOptionControl::List:
          // Moves one item down, or one up when the current item is the last; with 3 items at
          // index 2, Key_Up is sent and 1 is expected.
          t.number = now + 1 < static_cast<int64_t>(UiOf(*d).items.size()) ? now + 1 : now - 1;
          Key(control, t.number > now ? Qt::Key_Down : Qt::Key_Up);
          break;
        case TOptionControl::CountryList:
          // Typing the name selects that country, and the record stores its number, 31.
          t.number = 31;
          control->setFocus();
          Type(control, "Russia");
          break;
        case TOptionControl::LevelButtons:
          t.number = 2;
          Click(W<QRadioButton>("rExp"));
          break;
        case TOptionControl::FileList:
          t.text = "Deutsch.LNG";
          ASSERT_EQ(W<QListWidget>("LangFLB")->count(), 2);
          ClickItem(W<QListWidget>("LangFLB"), 1);
          break;
        case TOptionControl::Memo:
          // The memo's text is stored with each line break written as a backslash and n, and a
          // final one is added.
          t.text = "abc\\ndef\\n";
          Retype(control, "abc\ndef");
          break;
        case TOptionControl::None:
          break;
      }
    }
  }
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->isEnabled());
  EXPECT_EQ(GameMode, gmExpert);
  const tOptionsSet file = FromFile();
  // Checks both the in-memory record and the one read back from the file, comparing text fields by
  // text and all others by number.
  for (const tOptionsSet* record : {static_cast<const tOptionsSet*>(&Options), &file})
    for (const auto& [name, t] : targets) {
      const TOptionDescriptor& d = *FindOptionByName(name);
      if (const std::string* text = OptionText(*record, d))
        EXPECT_EQ(*text, t.text) << name;
      else
        EXPECT_EQ(GetOptionNumber(*record, d), t.number) << name;
    }
  // The language was applied at once.
  EXPECT_EQ(window->windowTitle(), "Einstellungen");
  EXPECT_EQ(main->Command(TCommand::PreferencesBtn).text(), "Einstellungen");

  // Opened again from the file alone, every control shows what was applied.
  const tOptionsSet applied = Options;
  // Resets to the defaults and reloads from the file alone; the result must equal the applied
  // record.
  ApplyDefaultOptions();
  LoadOptions();
  EXPECT_EQ(Options, applied);
  window->Open(TOptionsPage::Player);
  EXPECT_EQ(W<QLineEdit>("edIdText")->text().toStdString(), targets["UserIDText"].text);
  EXPECT_EQ(W<QComboBox>("boxCountry")->currentText(), "Russia");
  EXPECT_TRUE(W<QRadioButton>("rExp")->isChecked());
  // 639 is one below the se3BV spin's maximum of 640, as set by the Spin case above.
  EXPECT_EQ(C<QSpinBox>("se3BV")->value(), 639);
  EXPECT_EQ(C<QComboBox>("cbMpColor")->currentIndex(), 1);
  EXPECT_EQ(W<QListWidget>("LangFLB")->currentItem()->data(Qt::UserRole).toString(), "Deutsch.LNG");
  EXPECT_EQ(W<TMemo>("mCntExcludeList")->toPlainText(), "abc\ndef\n");
  EXPECT_EQ(C<QCheckBox>("cbMarks")->isChecked(), Options.doMarks);
  size_t onWindow = 0;
  // Counts the options placed on some page; equality with the size of targets shows that each of
  // them was visited.
  for (const TOptionDescriptor& d : OptionDescriptors()) onWindow += UiOf(d).page != TOptionsPage::None;
  EXPECT_EQ(targets.size(), onWindow);
}

TEST_F(OptionsWindowTest, TheLanguagePageSwitchesTheCaptionsOfEveryWindow) {
  // Overwrites the German file with captions for several windows, among them the about,
  // multiplayer, counters and debug windows.
  test::PutFileBytes(home.path() / "Deutsch.LNG",
                     "0021=Info\r\n0019=Mehrspieler\r\n0012=Anschluss\r\n0315=Zaehler\r\n0046=Protokoll\r\n"
                     "0119=Einstellungen\r\n0123=Spieler\r\n0137=Namen zeigen\r\n0122=Anwenden\r\n"
                     "0239=Einstellungen\r\n0031=Eigenes Feld\r\n");
  // These windows exist before the language changes and are not recreated, so their captions must
  // follow the change in place.
  TAbout about;
  TMult mult;
  TCounters counters;
  Tdebug debug;
  window->Open(TOptionsPage::Language);
  ClickItem(W<QListWidget>("LangFLB"), 1);
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.langFileName, "Deutsch.LNG");
  EXPECT_EQ(about.windowTitle(), "Info Gridprowler Quorvex");
  EXPECT_EQ(mult.windowTitle(), "Mehrspieler");
  EXPECT_EQ(test::Child<QLabel>(mult, "lPort")->text(), "Anschluss");
  EXPECT_EQ(counters.windowTitle(), "Zaehler");
  EXPECT_EQ(debug.windowTitle().left(12), "Protokoll * ");
  EXPECT_EQ(window->windowTitle(), "Einstellungen");
  EXPECT_EQ(W<QListWidget>("PageSeL")->item(0)->text(), "Spieler");
  EXPECT_EQ(C<QCheckBox>("cbLUserid")->text(), "Namen zeigen");
  EXPECT_EQ(W<QPushButton>("ApplyBtn")->text(), "Anwenden");
  EXPECT_EQ(main->Command(TCommand::PreferencesBtn).text(), "Einstellungen");

  // Back to English: every text returns, also those the English file does not name.
  window->Open(TOptionsPage::Language);
  ClickItem(W<QListWidget>("LangFLB"), 0);
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(about.windowTitle(), "about");
  EXPECT_EQ(test::Child<QLabel>(mult, "lPort")->text(), "Port");
  EXPECT_EQ(counters.windowTitle(), "Counters");
  EXPECT_EQ(W<QListWidget>("PageSeL")->item(0)->text(), "Player");
  EXPECT_EQ(W<QPushButton>("ApplyBtn")->text(), "Apply");
}

TEST_F(OptionsWindowTest, TheOutlineShowsOnePageAtATimeAndTheLanguagePageListsNewFiles) {
  window->Open(TOptionsPage::Player);
  // Walks the pages from last to first and checks that only the selected page is visible each
  // time.
  for (int p = kOptionsPageCount; p >= 1; --p) {
    ClickPage(static_cast<TOptionsPage>(p));
    for (int q = 1; q <= kOptionsPageCount; ++q)
      EXPECT_EQ(window->Page(static_cast<TOptionsPage>(q))->isVisible(), p == q) << p << " " << q;
  }
  const QRect page = window->Page(TOptionsPage::Player)->parentWidget()->geometry();
  EXPECT_EQ(page.topLeft(), QPoint(kOptionsPageLeft, kOptionsPageTop));
  EXPECT_GE(page.width(), kOptionsPageWidth);
  // Apply sits 8 px from the window's right edge, Cancel 8 px left of Apply, and Default 8 px from
  // the left edge.
  EXPECT_EQ(W<QPushButton>("ApplyBtn")->geometry().right() + 1 + 8, window->width());
  EXPECT_EQ(W<QPushButton>("CancelBtn")->geometry().right() + 1 + 8, W<QPushButton>("ApplyBtn")->x());
  EXPECT_EQ(W<QPushButton>("DefaultBtn")->x(), 8);

  // A file copied in while the window is open is listed when the page is selected again.
  ClickPage(TOptionsPage::Language);
  EXPECT_EQ(W<QListWidget>("LangFLB")->count(), 2);
  test::PutFileBytes(home.path() / "polski.lng", "");
  // A file that is not a language file is copied in as well; only .lng names, in any letter case,
  // are listed, so the count goes from 2 to 3.
  test::PutFileBytes(home.path() / "notes.txt", "");
  ClickPage(TOptionsPage::Player);
  ClickPage(TOptionsPage::Language);
  ASSERT_EQ(W<QListWidget>("LangFLB")->count(), 3);
  // Each file by its name, and beside it the language its header names.
  EXPECT_EQ(W<QListWidget>("LangFLB")->item(0)->text(), "_english.lng");
  // The item text adds the language named in the file's header after two spaces, while the item
  // data keeps the bare file name.
  EXPECT_EQ(W<QListWidget>("LangFLB")->item(1)->text(), "Deutsch.LNG  (Deutsch)");
  EXPECT_EQ(W<QListWidget>("LangFLB")->item(2)->text(), "polski.lng");
  EXPECT_EQ(W<QListWidget>("LangFLB")->item(1)->data(Qt::UserRole).toString(), "Deutsch.LNG");
}

TEST_F(OptionsWindowTest, TheOpenersStartANewGameAndDisableTheMainWindow) {
  GameMode = gmIntermediate;
  main->move(300, 200);
  window->Open(TOptionsPage::Player);
  // Opening stops the game and then starts a new one, in that order.
  EXPECT_EQ(flow.calls, (std::vector<std::string>{"StopGame", "ClickNew"}));
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::Player);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(main->isEnabled());
  // Opening on the Player page records the main window's current x position.
  EXPECT_EQ(Options.posMainX, main->frameGeometry().x());
  EXPECT_EQ(window->focusWidget(), W<QPushButton>("ApplyBtn"));
  // Centred over the main window, kept on the screen.
  const QRect m = main->frameGeometry(), w = window->frameGeometry();
  // The horizontal centres may differ by one pixel through integer rounding.
  EXPECT_LE(std::abs(w.center().x() - m.center().x()), 1);

  Click(W<QPushButton>("CancelBtn"), W<QPushButton>("CancelBtn")->rect().center());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->isEnabled());
  // Closing stops the game again, which is the last recorded flow call.
  EXPECT_EQ(flow.calls.back(), "StopGame");

  Options.posMainX = -1;
  window->Open(TOptionsPage::Language);
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::Language);
  EXPECT_EQ(Options.posMainX, -1) << "only the Preferences command stores the main window's place";
  // Closing the window by its close box re-enables the main window, as Cancel does.
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(main->isEnabled());
}

TEST_F(OptionsWindowTest, CancelEscAndCloseKeepTheRecordAndDefaultTakesEffectOnlyOnApply) {
  Options.UserIDText = "Kate";
  Options.hsBegTime = "12,34";
  Options.posCountersX = 500;
  window->Open(TOptionsPage::Player);
  Retype(W<QLineEdit>("edIdText"), "Changed");
  W<QAction>("ExitBtn")->trigger();  // Esc
  EXPECT_EQ(Options.UserIDText, "Kate");
  EXPECT_FALSE(window->isVisible());

  window->Open(TOptionsPage::Automation);
  // When No is answered, Default changes nothing.
  answer = false;
  Click(W<QPushButton>("DefaultBtn"), W<QPushButton>("DefaultBtn")->rect().center());
  EXPECT_EQ(questions.back(), "Are you sure you want to reset the Preferences?");
  EXPECT_EQ(W<QLineEdit>("edIdText")->text(), "Kate") << "No leaves the controls";
  answer = true;
  Click(W<QPushButton>("DefaultBtn"), W<QPushButton>("DefaultBtn")->rect().center());
  // Yes loads the defaults into the controls and jumps to the Player page, but the record keeps
  // its values until Apply.
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::Player);
  EXPECT_EQ(W<QLineEdit>("edIdText")->text(), "Anonymous! Press F5 for Setup");
  EXPECT_EQ(Options.UserIDText, "Kate") << "the record waits for Apply";
  Click(W<QPushButton>("CancelBtn"), W<QPushButton>("CancelBtn")->rect().center());
  EXPECT_EQ(Options.UserIDText, "Kate");
  EXPECT_EQ(Options.posCountersX, 500);

  window->Open(TOptionsPage::Player);
  EXPECT_EQ(W<QLineEdit>("edIdText")->text(), "Kate");
  Click(W<QPushButton>("DefaultBtn"), W<QPushButton>("DefaultBtn")->rect().center());
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.UserIDText, "Anonymous! Press F5 for Setup");
  EXPECT_EQ(Options.posCountersX, 158) << "fields off the window take their defaults too";
  EXPECT_EQ(Options.hsBegTime, "12,34") << "the high-score texts are kept";
}

TEST_F(OptionsWindowTest, ApplyRefusesAForbiddenIdentificationText) {
  // Apply is clicked from a third page to show that the refusal jumps back to the Player page.
  window->Open(TOptionsPage::CheatMode);
  ClickPage(TOptionsPage::Player);
  Retype(W<QLineEdit>("edIdText"), "Mr Shithead <mouse>MX500");
  ClickPage(TOptionsPage::Automation);
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "Player ID text is not correct. Please, retype it in.");
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::Player);
  EXPECT_EQ(window->focusWidget(), W<QLineEdit>("edIdText"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Options.UserIDText, "Anonymous! Press F5 for Setup");
  // A refused Apply writes no configuration file.
  EXPECT_FALSE(fs::exists(home.path() / "quorvex.dat"));

  Retype(W<QLineEdit>("edIdText"), "Ann <mouse>MX500");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.UserIDText, "Ann <mouse>MX500");
  EXPECT_EQ(test::Child<QLabel>(*main, "NameLabel")->text(), "Ann ") << "the panel leaves the mouse type out";
}

TEST_F(OptionsWindowTest, AnApplyThatCannotWriteTheFileKeepsWhatWasApplied) {
  fs::create_directory(home.path() / "quorvex.dat");  // a folder where the file should be
  window->Open(TOptionsPage::Player);
  Retype(W<QLineEdit>("edIdText"), "Kate");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.UserIDText, "Kate") << "reading the old file back would undo the Apply";
  ASSERT_FALSE(infos.empty());
  // The message names the file, the reason and how long the changes hold.
  const std::string& message = infos.back();
  // rfind with position 0 tests that the message starts with this text: the fixed sentence, the
  // file path and a blank line.
  EXPECT_EQ(message.rfind("The preferences could not be saved to the file\n" +
                              (home.path() / "quorvex.dat").string() + "\n\n",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find("directory"), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with("\nThe changes hold until the program ends.")) << message;
  EXPECT_FALSE(window->isVisible());
}

// The player-name filter: any case, anywhere in the text.
TEST_F(OptionsWindowTest, NameFilterTable) {
  struct Case {
    const char* text;
    bool allowed;
  } const cases[] = {{"", true},          {"Anonymous", true},     {"Shiitake", true}, {"SHIT", false},
                     {"xxfUcKxx", false}, {"Bitch<mouse>", false}, {"Cockburn", true}};
  // The allowed cases contain near spellings that must not trip the filter, and the empty text is
  // allowed.
  for (const Case& c : cases) EXPECT_EQ(IsPlayerIdAllowed(c.text), c.allowed) << c.text;
}

TEST_F(OptionsWindowTest, CountriesByNameAndNumber) {
  struct Case {
    int number;
    const char* shown;
  } const cases[] = {{45, "Afganistan"}, {0, "(N/A)"}, {83, "Yugoslavia"}, {90, "(N/A)"}};
  // Both 0 and the out-of-range 90 show "(N/A)"; the last case, 90, leaves its complaint as the
  // newest log line.
  for (const Case& c : cases) {
    Options.CountryNumber = static_cast<uint8_t>(c.number);
    window->LoadOptionsWindow();
    EXPECT_EQ(W<QComboBox>("boxCountry")->currentText().toStdString(), c.shown) << c.number;
  }
  EXPECT_EQ(NewestDebugLine(), "# options reload interface - incorrect country number value");
  EXPECT_EQ(W<QComboBox>("boxCountry")->itemText(0), "(N/A)");
  EXPECT_EQ(W<QComboBox>("boxCountry")->itemText(1), "Afganistan");
  // Item 0 is the "(N/A)" entry, so kCountryCount includes it.
  EXPECT_EQ(W<QComboBox>("boxCountry")->count(), kCountryCount);

  window->Open(TOptionsPage::Player);
  W<QComboBox>("boxCountry")->setFocus();
  Type(W<QComboBox>("boxCountry"), "Russia");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.CountryNumber, 31);
  // Applying a country also sets the main window's flag picture and its tooltip.
  EXPECT_FALSE(test::Child<QLabel>(*main, "imFlag")->pixmap().isNull());
  EXPECT_EQ(test::Child<QLabel>(*main, "imFlag")->toolTip(), "Russia");
}

TEST_F(OptionsWindowTest, ApplyWithExpCheckedMakesACustomLevelExpert) {
  GameMode = gmCustom;
  // Column index 9 on a custom board; Expert must widen it to index 29, that is 30 columns.
  BoardMaxX = 9;
  window->Open(TOptionsPage::GameStyle);
  Click(W<QRadioButton>("rExp"));
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(GameMode, gmExpert);
  EXPECT_EQ(BoardMaxX, 29);
}

TEST_F(OptionsWindowTest, SpinsBringOutOfRangeValuesIntoRange) {
  Options.se3BVValue2 = 0;
  Options.seClearanceCompl = 200;
  Options.widthCr1 = 151;
  // Opening loads the controls, which clamp the values into range (0 becomes 1, 200 becomes 100,
  // 151 becomes 150), and the record takes the clamped value, as se3BVValue2 shows.
  window->Open(TOptionsPage::CheatMode);
  EXPECT_EQ(C<QSpinBox>("se3BV2")->value(), 1);
  EXPECT_EQ(Options.se3BVValue2, 1);
  EXPECT_EQ(C<QSpinBox>("seBoardClearanceCompl")->value(), 100);
  EXPECT_EQ(C<QSpinBox>("seCr1")->value(), 150);
  // A spin whose text is not a number gives its minimum.
  ClickPage(TOptionsPage::Counters);
  // An empty spin text is applied as the spin's minimum, 50 here.
  Retype(C<QSpinBox>("seCr2"), "");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.widthCr2, 50);
  EXPECT_EQ(Options.widthCr1, 150);
}

TEST_F(OptionsWindowTest, EnablingRulesFollowTheirCheckBoxes) {
  window->Open(TOptionsPage::Player);
  EXPECT_FALSE(C<QCheckBox>("cbBlockChat")->isEnabled());
  // For each option with an enabler, the dependent control's enabled state must match the enabler
  // box both before and after one click on it.
  for (const TOptionDescriptor& d : OptionDescriptors()) {
    if (UiOf(d).enabledBy.empty()) continue;
    const TOptionDescriptor* by = FindOptionByName(UiOf(d).enabledBy);
    auto* box = C<QCheckBox>(UiOf(*by).control);
    ClickPage(UiOf(*by).page);
    const bool was = box->isChecked();
    EXPECT_EQ(window->Control(UiOf(d).control)->isEnabled(), was) << d.name;
    Click(box);
    EXPECT_EQ(window->Control(UiOf(d).control)->isEnabled(), !was) << d.name;
  }
  // The fill button follows the exclude list.
  EXPECT_EQ(W<QPushButton>("sbflushlist")->isEnabled(), W<TMemo>("mCntExcludeList")->isEnabled());
  // A tool without work stays disabled.
  EXPECT_FALSE(W<QPushButton>("sbAddFormula")->isEnabled());
  EXPECT_FALSE(C<QPushButton>("sbShortcut")->isEnabled());
  int used = 0;
  // Connecting a work function enables the tool button, and a click runs that function once.
  window->SetToolWork(TPreferencesTool::DesktopShortcut, [&] { ++used; });
  EXPECT_TRUE(C<QPushButton>("sbShortcut")->isEnabled());
  ClickPage(TOptionsPage::System);
  Click(C<QPushButton>("sbShortcut"), QPoint(10, 10));
  EXPECT_EQ(used, 1);
}

TEST_F(OptionsWindowTest, CheckBoxNotesAndColours) {
  window->Open(TOptionsPage::GameStyle);
  auto* marks = C<QCheckBox>("cbMarks");
  // Setting marks shows a note and colours the box red; clearing it removes the colour without a
  // note.
  Click(marks);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0], "Do not forget to check the marks off when you will start the serious trainings.");
  EXPECT_EQ(marks->styleSheet(), "color: red;");
  Click(marks);
  EXPECT_EQ(infos.size(), 1u) << "clearing it shows nothing";
  EXPECT_EQ(marks->styleSheet(), "");

  ClickPage(TOptionsPage::System);
  Click(C<QCheckBox>("cbBlit"));
  EXPECT_EQ(infos.back().rfind("BitBlt draw method is the fastest method", 0), 0u);
  EXPECT_EQ(C<QCheckBox>("cbBlit")->styleSheet(), "");

  // Loading is no click: the colour follows the record, no note pops up.
  infos.clear();
  // Loading from a record with history logging off paints that box red but shows no note.
  Options.doHistoryLog = false;
  window->LoadOptionsWindow();
  EXPECT_TRUE(infos.empty());
  EXPECT_EQ(C<QCheckBox>("cbHistLog")->styleSheet(), "color: red;");
  // The "!!!" buttons.
  ClickPage(TOptionsPage::CheatMode);
  Click(C<QPushButton>("sb3"), QPoint(5, 5));
  EXPECT_EQ(infos.back(), "You could not save replay files in Cheat Mode");
}

// A typed extra digit gives the limit, not the number without that digit.
TEST_F(OptionsWindowTest, ASpinTakesATypedNumberBeyondItsLimitAsTheLimit) {
  Options.doApprox3BV = true;
  Options.doApprox3BV2 = true;
  Options.doBoardClearance = true;
  struct Case {
    TOptionsPage page;
    const char* spin;
    QString typed;
    int shown;
  };
  // Typing 700 into a spin capped at 640 gives 640, not 70; 0 below a minimum of 1 gives 1; 333,
  // which is in range, is kept.
  const Case cases[] = {{TOptionsPage::CheatMode, "se3BV", "700", 640},
                        {TOptionsPage::GameStyle, "seBoardClearanceCompl", "150", 100},
                        {TOptionsPage::CheatMode, "seAttempts", "0", 1},
                        {TOptionsPage::CheatMode, "se3BV2", "333", 333}};
  window->Open(TOptionsPage::Player);
  for (const Case& c : cases) {
    ClickPage(c.page);
    auto* spin = C<QSpinBox>(c.spin);
    Retype(spin, c.typed);
    // Return commits the typed text, so value() and the shown text agree.
    Key(spin, Qt::Key_Return, "\r");
    EXPECT_EQ(spin->value(), c.shown) << c.spin;
    EXPECT_EQ(spin->text().toInt(), c.shown) << c.spin;
  }
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(Options.se3BVValue, 640);
  EXPECT_EQ(Options.seClearanceCompl, 100);
  EXPECT_EQ(Options.seAttemptsValue, 1);
  EXPECT_EQ(Options.se3BVValue2, 333);
}

TEST_F(OptionsWindowTest, LoadingTheControlsNeverPopsANote) {
  // Recreating the window shows that construction itself loads the controls from the record.
  window.reset();
  Options.doMarks = true;
  window = std::make_unique<TOptions_window>();
  EXPECT_EQ(window->Control<QCheckBox>("cbMarks")->styleSheet(), "color: red;");
  // Default shows the defaults (marks off, history logging on); Cancel keeps
  // the record, so the next opening loads the marks and the logging back.
  Options.doHistoryLog = false;
  window->Open(TOptionsPage::Player);
  Click(W<QPushButton>("DefaultBtn"), W<QPushButton>("DefaultBtn")->rect().center());
  Click(W<QPushButton>("CancelBtn"), W<QPushButton>("CancelBtn")->rect().center());
  window->Open(TOptionsPage::Player);
  EXPECT_TRUE(infos.empty()) << infos.front();
  EXPECT_TRUE(window->Control<QCheckBox>("cbMarks")->isChecked());
  EXPECT_EQ(window->Control<QCheckBox>("cbHistLog")->styleSheet(), "color: red;");
}

TEST_F(OptionsWindowTest, TheTemplateEditorCountsLinesSavesLoadsAndStoresOnApplyOnly) {
  // The template file holds two lines, each ending in CRLF.
  test::PutFileBytes(home.path() / kCounterTemplateFileName, "Time|TIME\r\n3BV|BBBV\r\n");
  window->Open(TOptionsPage::Counters);
  EXPECT_EQ(W<TMemo>("mtemplate")->toPlainText(), "Time|TIME\n3BV|BBBV");
  // The label shows the editor's line count in brackets.
  EXPECT_EQ(W<QLabel>("lpos")->text(), "[ 2 ]");
  W<TMemo>("mtemplate")->setFocus();
  Key(W<TMemo>("mtemplate"), Qt::Key_End, {}, Qt::ControlModifier);
  Type(W<TMemo>("mtemplate"), "\n\nLeft|LCLICKS");
  // Two newlines and a line give four lines, since the empty line is counted.
  EXPECT_EQ(W<QLabel>("lpos")->text(), "[ 4 ]");

  // Cancel: the template and its file stay as they were.
  Click(W<QPushButton>("CancelBtn"), W<QPushButton>("CancelBtn")->rect().center());
  EXPECT_EQ(CounterTemplateLines(), (std::vector<std::string>{"Time|TIME", "3BV|BBBV"}));

  window->Open(TOptionsPage::Counters);
  EXPECT_EQ(W<QLabel>("lpos")->text(), "[ 2 ]") << "each opening reloads the editor";
  Key(W<TMemo>("mtemplate"), Qt::Key_End, {}, Qt::ControlModifier);
  Type(W<TMemo>("mtemplate"), "\n\nLeft|LCLICKS");
  saveAs = Chosen(home.path() / "mine.txt");
  Click(W<QPushButton>("sbSaveCnt"), QPoint(5, 5));
  // Save writes the editor as it stands, empty line included, with CRLF after every line.
  EXPECT_EQ(test::FileBytes(saveAs), "Time|TIME\r\n3BV|BBBV\r\n\r\nLeft|LCLICKS\r\n");
  EXPECT_EQ(NewestDebugLine(), "counters template file saved");
  // A name that is a folder cannot be written.
  saveAs = Chosen(home.path());
  Click(W<QPushButton>("sbSaveCnt"), QPoint(5, 5));
  EXPECT_EQ(infos.back(), "Cannot save file");
  EXPECT_EQ(NewestDebugLine(), "#error: counters template file: Cannot save file");

  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  // Apply drops the empty line from both the template and its file.
  EXPECT_EQ(CounterTemplateLines(), (std::vector<std::string>{"Time|TIME", "3BV|BBBV", "Left|LCLICKS"}));
  EXPECT_EQ(test::FileBytes(home.path() / kCounterTemplateFileName),
            "Time|TIME\r\n3BV|BBBV\r\nLeft|LCLICKS\r\n");

  // Load asks whether to save first; No loads at once.
  window->Open(TOptionsPage::Counters);
  test::PutFileBytes(home.path() / "other.txt", "A|1\nB|2");
  Chosen(home.path() / "other.txt");
  answer = false;
  // No declines saving first and loads the chosen file at once.
  Click(W<QPushButton>("sbLoadCnt"), QPoint(5, 5));
  EXPECT_EQ(questions.back(), "Save template file first?");
  EXPECT_EQ(W<TMemo>("mtemplate")->toPlainText(), "A|1\nB|2");
  EXPECT_EQ(NewestDebugLine(), "counters template file loaded");
  Chosen(home.path() / "missing.txt");
  // A missing file shows a note and leaves the editor as it was.
  Click(W<QPushButton>("sbLoadCnt"), QPoint(5, 5));
  EXPECT_EQ(infos.back(), "Cannot load file");
  EXPECT_EQ(W<TMemo>("mtemplate")->toPlainText(), "A|1\nB|2");
}

// The editor holds no template that the program would refuse to read back.
TEST_F(OptionsWindowTest, TheTemplateEditorKeepsToTheTemplateFilesBound) {
  test::PutFileBytes(home.path() / kCounterTemplateFileName, "Time|TIME\r\n");
  window->Open(TOptionsPage::Counters);
  auto* editor = C<TMemo>("mtemplate");
  ASSERT_NE(editor, nullptr);
  // The editor's store limit equals the template file's bound.
  EXPECT_EQ(editor->MaxStoredBytes(), kMaxCounterTemplateBytes);
  EXPECT_NE(C<TMemo>("mCntExcludeList"), nullptr);
  // Ten pasted lines of 120 KB: refused whole, with a note.
  const QString line = QString(120'000, 'x') + "|1\n";
  QGuiApplication::clipboard()->setText(line.repeated(10));
  editor->moveCursor(QTextCursor::End);
  editor->paste();
  EXPECT_EQ(editor->toPlainText(), "Time|TIME");
  ASSERT_FALSE(infos.empty());
  EXPECT_EQ(infos.back(), PasteRefusedText(*editor));
  EXPECT_NE(infos.back().find("1048576 bytes"), std::string::npos) << infos.back();
  // Eight of them fit.
  QGuiApplication::clipboard()->setText(line.repeated(8));
  editor->paste();
  // The eight pasted line breaks add eight lines to the one already there.
  EXPECT_EQ(editor->document()->blockCount(), 9);

  // A template that grew past the bound some other way (an 8-bit file read
  // as UTF-8 grows) is neither applied nor saved when it was changed.
  const std::string eightBit = "A|" + std::string(600'000, '\xE9') + "\r\n";
  test::PutFileBytes(home.path() / kCounterTemplateFileName, eightBit);
  window->Open(TOptionsPage::Counters);
  editor->moveCursor(QTextCursor::End);
  Type(editor, "B");
  // Each of the 600,000 bytes grows when read as UTF-8, so the text is already past the bound and
  // the typed B is refused.
  EXPECT_EQ(editor->toPlainText().size(), 600'002) << "typing stops at the bound";
  // Backspace changes the text, so Apply and Save now have an edited, oversized template to
  // refuse.
  Key(editor, Qt::Key_Backspace);
  ClickPage(TOptionsPage::Player);
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  EXPECT_EQ(infos.back(), TemplateTooLongText());
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::Counters);
  EXPECT_TRUE(window->isVisible()) << "not applied";
  // The refused Apply leaves the template file as it was.
  EXPECT_EQ(test::FileBytes(home.path() / kCounterTemplateFileName), eightBit);
  saveAs = Chosen(home.path() / "mine.txt");
  Click(W<QPushButton>("sbSaveCnt"), QPoint(5, 5));
  EXPECT_FALSE(fs::exists(saveAs));
  EXPECT_EQ(infos.back(), TemplateTooLongText());
  // Loaded by hand, the same file is refused as it could not be kept.
  Chosen(home.path() / kCounterTemplateFileName);
  answer = false;
  // The same file picked through Load is refused with the general load note.
  Click(W<QPushButton>("sbLoadCnt"), QPoint(5, 5));
  EXPECT_EQ(infos.back(), "Cannot load file");
}

TEST_F(OptionsWindowTest, TheFormulaBuilderIsOpenedAndItsLineLandsInTheEditor) {
  int opened = 0;
  window->Open(TOptionsPage::Counters);
  EXPECT_FALSE(W<QPushButton>("sbAddFormula")->isEnabled()) << "enabled only once the builder is connected";
  window->SetToolWork(TPreferencesTool::FormulaBuilder, [&] { ++opened; });
  // The empty middle line is removed when the builder opens.
  Retype(W<TMemo>("mtemplate"), "A|1\n\nB|2");
  Click(W<QPushButton>("sbAddFormula"), QPoint(5, 5));
  EXPECT_EQ(opened, 1);
  // The window stays disabled while the builder is open.
  EXPECT_FALSE(window->isEnabled());
  EXPECT_EQ(W<TMemo>("mtemplate")->toPlainText(), "A|1\nB|2") << "empty lines are removed first";
  window->AppendTemplateLine("@ of| BBBV");
  ClickPage(TOptionsPage::Player);
  // Closing the builder re-enables the window and returns to the Counters page, even though
  // another page was selected meanwhile.
  window->FormulaBuilderClosed(true);
  EXPECT_TRUE(window->isEnabled());
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::Counters);
  EXPECT_EQ(W<TMemo>("mtemplate")->toPlainText(), "A|1\nB|2\n@ of| BBBV");
}

TEST_F(OptionsWindowTest, TheExcludeListIsFilledFromTheCountersWindowAndStoredEscaped) {
  // Three captions, one starting with a semicolon; after rendering, the fill lists only Time and
  // debug.
  SetCounterTemplateLines({"Time|TIME", "debug|1", ";note|x"});
  RenderCounters();
  Options.cbCountersExcludeList = true;
  window->Open(TOptionsPage::IrcScript);
  // With No, the list keeps its default text.
  answer = false;
  Click(W<QPushButton>("sbflushlist"), QPoint(5, 5));
  EXPECT_EQ(W<TMemo>("mCntExcludeList")->toPlainText(), "debug\nleft\nright\ndouble\n");
  answer = true;
  Click(W<QPushButton>("sbflushlist"), QPoint(5, 5));
  EXPECT_EQ(questions.back().rfind("This will fill the list with ALL indicators", 0), 0u);
  EXPECT_EQ(W<TMemo>("mCntExcludeList")->toPlainText(), "Time\ndebug");
  EXPECT_EQ(NewestDebugLine(), "#irc counters exclude list filled");
  // The record still holds the default list, escaped with backslash and n, until Apply.
  EXPECT_EQ(Options.mCntExcludeList, "debug\\nleft\\nright\\ndouble\\n") << "stored only on Apply";
  Retype(W<TMemo>("mCntExcludeList"), "debug\nleft");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  // The applied list is escaped and given a trailing separator.
  EXPECT_EQ(Options.mCntExcludeList, "debug\\nleft\\n");
}

// A counters template of 40 long captions (1 MiB in all): the fill is
// refused with a note and the list stays as it was; a list already too
// long for the file (an old configuration) makes Apply refuse with a note
// naming the field, and nothing is applied or written.
TEST_F(OptionsWindowTest, NoFillOrApplyWritesAFileTheProgramWouldRefuse) {
  std::vector<std::string> lines;
  // Forty captions of 26,000 characters each, 1,040,000 bytes before separators, too long for the
  // exclude list.
  for (int i = 0; i < 40; ++i) lines.push_back(std::string(26'000, static_cast<char>('a' + i % 26)) + "|1");
  SetCounterTemplateLines(lines);
  RenderCounters();
  ASSERT_EQ(CountersGrid().shownRows, 40);
  Options.cbCountersExcludeList = true;
  window->Open(TOptionsPage::IrcScript);
  Click(W<QPushButton>("sbflushlist"), QPoint(5, 5));
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].rfind("The list was not filled", 0), 0u) << infos[0];
  EXPECT_EQ(W<TMemo>("mCntExcludeList")->toPlainText(), "debug\nleft\nright\ndouble\n");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  // Apply still writes the file, with the unchanged list and the default name.
  EXPECT_EQ(FromFile().UserIDText, "Anonymous! Press F5 for Setup");
  EXPECT_EQ(FromFile().mCntExcludeList, "debug\\nleft\\nright\\ndouble\\n");

  // The safety net: whatever puts a text past the file's bound into a field.
  Options.UserIDText = "Kate";
  // A field that alone is as long as the whole file's bound cannot be written.
  Options.mCntExcludeList = std::string(kMaxConfigBytes, 'x');
  window->Open(TOptionsPage::Player);
  const std::string before = test::FileBytes(home.path() / "quorvex.dat");
  infos.clear();
  Retype(W<QLineEdit>("edIdText"), "Ann");
  Click(W<QPushButton>("ApplyBtn"), W<QPushButton>("ApplyBtn")->rect().center());
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0].rfind("\"List of Excluded Counters Indicators\" is too long", 0), 0u) << infos[0];
  // The refusal jumps to the page holding that field, and neither the record nor the file changes.
  EXPECT_EQ(window->CurrentPage(), TOptionsPage::IrcScript);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(Options.UserIDText, "Kate");
  EXPECT_EQ(test::FileBytes(home.path() / "quorvex.dat"), before);
}

// The window's own notes come from the caption table: a language file's
// words are shown, with the bound where its mark stands.
TEST_F(OptionsWindowTest, OwnNotesFollowTheLanguage) {
  // Three translated notes, each with a %1 mark; all three lines must be applied.
  ASSERT_EQ(ApplyLanguageBytes(test::LanguageLine(kCapTheListWasNotFilled, "Liste nicht gefüllt (%1)") +
                               test::LanguageLine(kCapTheTextWasNotInserted, "Nicht eingefügt (%1)") +
                               test::LanguageLine(kCapTheCountersTemplateIsLonger, "Vorlage zu lang (%1)"))
                .applied,
            3);
  // The %1 mark is replaced by the byte bound, written as a plain decimal number.
  const std::string bound = std::to_string(kMaxCounterTemplateBytes);
  struct Case {
    const char* what;
    std::function<void()> provoke;
    std::string note;
  } cases[] = {
      {"a paste past the template's bound",
       [&] {
         window->Open(TOptionsPage::Counters);
         QGuiApplication::clipboard()->setText(
             QString(static_cast<qsizetype>(kMaxCounterTemplateBytes), 'x'));
         C<TMemo>("mtemplate")->paste();
       },
       "Nicht eingefügt (" + bound + ")"},
      {"a template read past its bound",
       [&] {
         // An 8-bit file grows past the bound when it is read as UTF-8.
         test::PutFileBytes(home.path() / kCounterTemplateFileName,
                            "A|" + std::string(600'000, '\xE9') + "\r\n");
         window->Open(TOptionsPage::Counters);
         saveAs = Chosen(home.path() / "mine.txt");
         Click(W<QPushButton>("sbSaveCnt"), QPoint(5, 5));
       },
       "Vorlage zu lang (" + bound + ")"},
      {"a fill past the list's bound",
       [&] {
         std::vector<std::string> lines;
         for (int i = 0; i < 40; ++i)
           lines.push_back(std::string(26'000, static_cast<char>('a' + i % 26)) + "|1");
         SetCounterTemplateLines(lines);
         RenderCounters();
         Options.cbCountersExcludeList = true;
         window->Open(TOptionsPage::IrcScript);
         Click(W<QPushButton>("sbflushlist"), QPoint(5, 5));
       },
       "Liste nicht gefüllt (" + std::to_string(kDefaultMemoBytes) + ")"},
  };
  answer = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    infos.clear();
    // Each case checks only the last note it produced.
    c.provoke();
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(infos.back(), c.note);
  }
}

TEST_F(OptionsWindowTest, ThePlayerPanelShowsNameFlagAndLogsTheReplaysMouseType) {
  // The <mouse> tag matches in any letter case, and the name is shown without it.
  Options.UserIDText = "Kate<MoUsE>MX518";
  Options.CountryNumber = 12;  // France
  main->RefreshPlayerPanel();
  EXPECT_EQ(test::Child<QLabel>(*main, "NameLabel")->text(), "Kate");
  // A name that has been set shows in black; the default anonymous name shows in red.
  EXPECT_EQ(test::Child<QLabel>(*main, "NameLabel")->palette().color(QPalette::WindowText),
            QColor(Qt::black));
  EXPECT_EQ(test::Child<QLabel>(*main, "imFlag")->pixmap().toImage().pixel(0, 5), 0xff00247d);
  Options.CountryNumber = 0;
  Options.UserIDText = "Anonymous! Press F5 for Setup";
  main->RefreshPlayerPanel();
  // Country 0 shows no flag.
  EXPECT_TRUE(test::Child<QLabel>(*main, "imFlag")->pixmap().isNull());
  EXPECT_EQ(test::Child<QLabel>(*main, "NameLabel")->palette().color(QPalette::WindowText), QColor(Qt::red));

  // Every country has its picture: drawn, or its labelled plate.
  for (int c = 1; c < kCountryCount; ++c)
    EXPECT_EQ(FlagPicture(c).size(), QSize(kFlagWidth, kFlagHeight)) << c;
  // kCountryCount is one past the last country, so its picture is empty.
  EXPECT_TRUE(FlagPicture(kCountryCount).isNull());
  EXPECT_TRUE(FlagIsLabelled(41 - 40));  // Australia
  EXPECT_FALSE(FlagIsLabelled(31));

  // A replay's player name takes over the panel and its mouse type is logged, while the flag is
  // left empty.
  ReplayPlayerName = "Bob <mouse>G5";
  Options.CountryNumber = 31;
  main->RefreshPlayerPanel();
  EXPECT_EQ(test::Child<QLabel>(*main, "NameLabel")->text(), "Bob ");
  EXPECT_EQ(NewestDebugLine(), "mouse_type: G5");
  EXPECT_TRUE(test::Child<QLabel>(*main, "imFlag")->pixmap().isNull()) << "playback leaves the flag";
  // The replay's own text forges no protocol line.
  ReplayPlayerName = "Bob <mouse>G5\r\n09:00:00:000 forged\xe2\x80\xa8line";
  // Line breaks and the Unicode line separator are dropped from the replayed name, so exactly one
  // log line is added.
  const size_t lines = DebugProtocolLineCount();
  main->RefreshPlayerPanel();
  EXPECT_EQ(NewestDebugLine(), "mouse_type: G509:00:00:000 forgedline");
  EXPECT_EQ(DebugProtocolLineCount(), lines + 1);
  ReplayPlayerName = "Bob";
  main->RefreshPlayerPanel();
  // A replay name without the tag logs the fallback line.
  EXPECT_EQ(NewestDebugLine(), "mouse_type: none - type <mouse>[mouse_type] in the User ID Text");
}

}  // namespace
}  // namespace qv
