#include "gui/counters/FFormula.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <memory>

#include "base/CaptionBindings.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "shell/StartUp.h"
#include "support/Fakes.h"
#include "support/MessageBoxes.h"
#include "support/QtApp.h"
#include "support/Widgets.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

void Click(QWidget* w) {
  ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global(w->mapToGlobal(at.toPoint()));
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text) {
  for (QChar c : text) Key(w, c.toUpper().unicode(), Qt::NoModifier, QString(c));
}

// The template editor the builder works for, as the preferences window
// connects it: Apply appends a line, closing gives the editor back.
struct TEditorStandIn {
  QPlainTextEdit editor;
  std::vector<bool> closings;
  void Connect(TFormula& f) {
    editor.setEnabled(false);
    QObject::connect(&f, &TFormula::templateLineApplied, [this](const std::string& line) {
      editor.appendPlainText(QString::fromStdString(line));
    });
    QObject::connect(&f, &TFormula::builderClosed, [this](bool applied) {
      closings.push_back(applied);
      editor.setEnabled(true);
    });
  }
};

class FFormulaTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    window = std::make_unique<TFormula>();
    dialogs.answer = false;
    SetDialogs(&dialogs);
    standIn.Connect(*window);
    window->Open();
  }
  void TearDown() override {
    window.reset();
    CoreTest::TearDown();
  }
  QPushButton* Variable(const char* caption) { return Find(window->variableButtons, caption); }
  QPushButton* Operation(const char* caption) { return Find(window->operationButtons, caption); }
  static QPushButton* Find(const std::vector<QPushButton*>& buttons, const char* caption) {
    for (QPushButton* b : buttons)
      if (b->text() == caption) return b;
    ADD_FAILURE() << caption;
    return buttons.front();
  }
  QString Formula() const { return W<QLineEdit>("edF")->text(); }

  // A widget of the window, found by its object name.
  template <class T>
  T* W(const char* name) const {
    return test::Child<T>(*window, name);
  }
  std::unique_ptr<TFormula> window;
  TEditorStandIn standIn;
  test::TFakeDialogs dialogs;
  std::deque<bool>& answers = dialogs.answers;
  std::vector<std::string>& questions = dialogs.questions;
  std::vector<std::string>& infos = dialogs.notes;
};

TEST_F(FFormulaTest, CreatedHiddenWithItsCaptionsAndControls) {
  TFormula other;
  EXPECT_FALSE(other.isVisible());
  EXPECT_EQ(other.objectName(), "Formula");
  EXPECT_EQ(other.windowTitle(), "Counter Indicator Template Formula Builder");
  EXPECT_EQ(test::Child<QGroupBox>(other, "gbVar")->title(), "Formula Variables");
  EXPECT_EQ(test::Child<QCheckBox>(other, "cbasForm")->text(), "@ - Previous Formula");
  EXPECT_EQ(test::Child<QPushButton>(other, "applyBtn")->text(), "Apply");
  EXPECT_EQ(test::Child<QLineEdit>(other, "edName")->text(), "myName");
  EXPECT_EQ(other.variableButtons.size(), 26u);
  EXPECT_EQ(other.operationButtons.size(), 20u);
  EXPECT_GE(other.width(), 441);
  EXPECT_GE(other.height(), 433);
  EXPECT_EQ(test::Child<QLineEdit>(other, "edF")->maxLength(), 1024);
  EXPECT_FALSE(Variable("IOS")->toolTip().isEmpty());
  // A new language reaches the builder.
  SetCaption(kCapClear0322, "Leeren");
  SetCaption(kCapIndicatorName, "Name");
  SetCaption(kCapShowError, "Fehler zeigen");
  SetCaption(kCapPutsTheCaretWhereThe, "Setzt die Einfügemarke an den Fehler");
  ApplyCaptions();
  EXPECT_EQ(test::Child<QPushButton>(other, "clearBtn")->text(), "Leeren");
  EXPECT_EQ(test::Child<QGroupBox>(other, "gbName")->title(), "Name");
  EXPECT_EQ(test::Child<QPushButton>(other, "sbShowError")->text(), "Fehler zeigen");
  EXPECT_EQ(test::Child<QPushButton>(other, "sbShowError")->toolTip(),
            "Setzt die Einfügemarke an den Fehler");
}

TEST_F(FFormulaTest, ButtonsInsertAndMyVarSelectsThePlaceholderToReplace) {
  EXPECT_TRUE(window->isVisible());
  Click(Operation("INC"));
  Click(Operation("+"));
  Click(Variable("TIME"));
  EXPECT_EQ(Formula(), " INC( myVar ) + TIME");
  Click(W<QPushButton>("myVarBtn"));
  EXPECT_EQ(W<QLineEdit>("edF")->selectionStart(), 6);
  EXPECT_EQ(W<QLineEdit>("edF")->selectedText(), "myVar");
  Click(Variable("BBBV"));
  EXPECT_EQ(Formula(), " INC(  BBBV ) + TIME");
  // A selection made with the keys is replaced too; an operation appends.
  Key(W<QLineEdit>("edF"), Qt::Key_End);
  for (int i = 0; i < 4; ++i) Key(W<QLineEdit>("edF"), Qt::Key_Left, Qt::ShiftModifier);
  Click(Variable("BBBV/s"));
  EXPECT_EQ(Formula(), " INC(  BBBV ) +  BBBV/TIMEREAL");
  Click(W<QPushButton>("undoBtn"));
  EXPECT_EQ(Formula(), " INC(  BBBV ) + TIME");
  Click(W<QPushButton>("sbopBrackets"));
  EXPECT_EQ(Formula(), " (  INC(  BBBV ) + TIME )");
  Key(W<QLineEdit>("edF"), Qt::Key_End);
  Type(W<QLineEdit>("edF"), "*2");
  EXPECT_EQ(Formula(), " (  INC(  BBBV ) + TIME )*2");
  // No placeholder left: the box names them.
  Click(W<QPushButton>("myVarBtn"));
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_EQ(infos[0],
            "Any of these variables found:\n\nmyBase myGrade myVar1 myVarN myVar myValue1 myValueN myValue "
            "myFunction");
}

// Near the edit's limit a button's text goes in whole or not at all, with a note.
TEST_F(FFormulaTest, AButtonThatWouldPassTheLimitIsRefusedWithANote) {
  Type(W<QLineEdit>("edF"), QString(1000, '1'));
  Click(Operation("POWER"));
  EXPECT_EQ(Formula().size(), 1000);
  ASSERT_EQ(infos.size(), 1u);
  EXPECT_NE(infos[0].find("1024"), std::string::npos) << infos[0];
  Click(Operation("+"));
  EXPECT_EQ(Formula(), QString(1000, '1') + " +");
}

TEST_F(FFormulaTest, LiveEvaluationShowsTheValueOrTheErrorAndWhereItIs) {
  GameClock = {12, 34};
  Type(W<QLineEdit>("edF"), "time / 2");
  EXPECT_EQ(W<QLabel>("lbValue")->text(), "= 6,17");
  EXPECT_FALSE(W<QPushButton>("sbShowError")->isEnabled());
  W<QLineEdit>("edF")->clear();
  Type(W<QLineEdit>("edF"), "1 + 2*+3");
  EXPECT_EQ(W<QLabel>("lbValue")->text(), "#counters_formula_error: illegal character \"+\". pos=5");
  Click(W<QPushButton>("sbShowError"));
  EXPECT_EQ(W<QLineEdit>("edF")->selectionStart(),
            6);  // counted with the blanks of the edit
  EXPECT_EQ(W<QLineEdit>("edF")->selectedText(), "+");
  EXPECT_TRUE(W<QLineEdit>("edF")->hasFocus() || QApplication::focusWidget() == nullptr);
  // A placeholder left in a formula is an unknown name to the evaluator.
  W<QLineEdit>("edF")->clear();
  Click(Operation("SQRT"));
  EXPECT_EQ(W<QLabel>("lbValue")->text(), "#counters_formula_error: invalid operator MYVAR");
  Click(W<QPushButton>("sbShowError"));
  EXPECT_EQ(W<QLineEdit>("edF")->selectionStart(), 7);
  // Missing a bracket: the caret goes to the end.
  Key(W<QLineEdit>("edF"), Qt::Key_End);
  Key(W<QLineEdit>("edF"), Qt::Key_Backspace);
  Click(W<QPushButton>("myVarBtn"));
  Click(Variable("DONE BBBV"));
  EXPECT_EQ(Formula(), " SQRT(  BBBVDONE ");
  // The evaluator stops at the end mark it adds: no position past the end is shown.
  EXPECT_EQ(W<QLabel>("lbValue")->text(),
            "The formula is not finished: something is missing at its end. (waiting ')')");
  Click(W<QPushButton>("sbShowError"));
  EXPECT_EQ(W<QLineEdit>("edF")->cursorPosition(), Formula().size());
  // Opened again later, the formula is evaluated with the game as it is then.
  W<QLineEdit>("edF")->setText("TIME");
  Click(W<QPushButton>("cancelBtn"));
  GameClock = {20, 0};
  window->Open();
  EXPECT_EQ(W<QLabel>("lbValue")->text(), "= 20");
  // The builder's evaluations write nothing to the debug protocol.
  EXPECT_EQ(NewestDebugLine(), "");
}

TEST_F(FFormulaTest, TheErrorLineShowsTheWholeMessageTheCharacterAndNoPositionPastTheEnd) {
  struct Case {
    QString formula, shown;
  };
  const Case cases[] = {
      {"1+\u00e9", "#counters_formula_error: illegal character \"\u00e9\". pos=3"},
      {"2*\u20ac+1", "#counters_formula_error: illegal character \"\u20ac\". pos=3"},
      {"1+", "The formula is not finished: something is missing at its end."},
      {QString(1023, '1') + "+", "The formula is not finished: something is missing at its end."},
  };
  for (const Case& c : cases) {
    W<QLineEdit>("edF")->setText(c.formula);
    EXPECT_EQ(W<QLabel>("lbValue")->text(), c.shown) << c.formula.toStdString();
    Click(W<QPushButton>("sbShowError"));
    EXPECT_LE(W<QLineEdit>("edF")->cursorPosition(), c.formula.size());
  }
  // A message longer than the line wraps instead of being cut.
  EXPECT_TRUE(W<QLabel>("lbValue")->wordWrap());
}

TEST_F(FFormulaTest, ApplyAppendsTheLineAndGivesTheEditorBack) {
  standIn.editor.setPlainText("Time|TIME");
  W<QLineEdit>("edName")->clear();
  Type(W<QLineEdit>("edName"), "speed");
  Click(Variable("BBBV/s"));
  Click(W<QCheckBox>("cbasText"));
  Click(W<QCheckBox>("cbasForm"));  // the marks exclude each other
  EXPECT_FALSE(W<QCheckBox>("cbasText")->isChecked());
  Click(W<QPushButton>("applyBtn"));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(standIn.editor.toPlainText(), "Time|TIME\n@speed|  BBBV/TIMEREAL");
  EXPECT_EQ(standIn.closings, std::vector<bool>{true});
  EXPECT_TRUE(standIn.editor.isEnabled());
  EXPECT_FALSE(window->isVisible());
  // The formula is emptied; the name and the marks stay for the next time.
  EXPECT_EQ(Formula(), "");
  EXPECT_EQ(W<QLineEdit>("edName")->text(), "speed");
  EXPECT_TRUE(W<QCheckBox>("cbasForm")->isChecked());

  // Cancel and the close box change nothing and keep the texts.
  window->Open();
  Type(W<QLineEdit>("edF"), "1+1");
  Click(W<QPushButton>("cancelBtn"));
  window->Open();
  window->close();
  window->Open();
  Key(W<QLineEdit>("edF"), Qt::Key_Escape);
  EXPECT_EQ(standIn.closings, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(standIn.editor.toPlainText(), "Time|TIME\n@speed|  BBBV/TIMEREAL");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Formula(), "1+1");
}

TEST_F(FFormulaTest, ApplyAsksInTurnAndYesResumesEditing) {
  Click(Operation("LOG"));
  // Yes to the default name: the name edit gets the focus, nothing is added.
  answers = {true};
  Click(W<QPushButton>("applyBtn"));
  EXPECT_EQ(questions, std::vector<std::string>{"Counter indicator name is like \"myName\". Fix it?"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(standIn.closings.empty());
  // No to the name, Yes to the placeholders: the first one is selected.
  answers = {false, true};
  Click(W<QPushButton>("applyBtn"));
  EXPECT_EQ(questions.back(), "unknown variables (like \"mySomething\") detected. Resume editing?");
  EXPECT_EQ(W<QLineEdit>("edF")->selectedText(), "myBase");
  EXPECT_TRUE(standIn.closings.empty());
  // No to everything: the line goes in as it is.
  answers = {false, false};
  Click(W<QPushButton>("applyBtn"));
  EXPECT_EQ(standIn.editor.toPlainText(), "myName|  LOG( myBase, myValue )");
  EXPECT_EQ(standIn.closings, std::vector<bool>{true});
  // An empty formula: asked about, and with No nothing is added but the
  // builder still gives the editor back.
  window->Open();
  questions.clear();
  answers = {false, false};
  Click(W<QPushButton>("applyBtn"));
  EXPECT_EQ(
      questions.back(),
      "No formula used. If you want to add formula as text, check the proper checkbox. Resume editing?");
  EXPECT_EQ(standIn.editor.toPlainText(), "myName|  LOG( myBase, myValue )");
  EXPECT_EQ(standIn.closings, (std::vector<bool>{true, true}));
}

TEST_F(FFormulaTest, RealQuestionBoxAnsweredWithTheKeyboard) {
  SetDialogs(nullptr);  // the toolkit's own message boxes
  TFormula real;
  TEditorStandIn editor;
  editor.Connect(real);
  real.Open();
  test::Child<QLineEdit>(real, "edName")->setText("n");
  test::Child<QLineEdit>(real, "edF")->setText(" ABS( myVar )");
  bool asked = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    asked = box->text() == "unknown variables (like \"mySomething\") detected. Resume editing?";
    Key(box->button(QMessageBox::No), Qt::Key_Space);
  });
  Click(test::Child<QPushButton>(real, "applyBtn"));
  EXPECT_TRUE(asked);
  EXPECT_EQ(editor.editor.toPlainText(), "n|  ABS( myVar )");
}

TEST_F(FFormulaTest, ClearResetsAndUndoBringsTheFormulaBack) {
  W<QLineEdit>("edName")->setText("speed");
  Click(Variable("TIME"));
  Click(W<QCheckBox>("cbasText"));
  Click(W<QPushButton>("clearBtn"));
  EXPECT_EQ(Formula(), "");
  EXPECT_EQ(W<QLineEdit>("edName")->text(), "myName");
  EXPECT_FALSE(W<QCheckBox>("cbasText")->isChecked());
  Click(W<QPushButton>("undoBtn"));
  EXPECT_EQ(Formula(), " TIME");
  EXPECT_EQ(W<QLineEdit>("edName")->text(), "myName");
  Click(W<QPushButton>("formatBtn"));
  Click(W<QPushButton>("helpBtn"));
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].substr(0, 29), "You may use usual algebraic c");
  EXPECT_TRUE(infos[0].ends_with("\n\nFinally, read the Help file!"));
  EXPECT_EQ(infos[1].substr(0, 44), "1) the big edit box is the formula editor.\n\n");
}

TEST_F(FFormulaTest, GroupTitlesFollowThePointer) {
  const QColor grey(128, 128, 128), black(Qt::black);
  auto enter = [](QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))));
    QApplication::sendEvent(w, &e);
  };
  enter(Variable("PATH"));
  EXPECT_EQ(window->TitleColour(W<QGroupBox>("gbVar")), black);
  EXPECT_EQ(window->TitleColour(W<QGroupBox>("gbName")), grey);
  EXPECT_EQ(window->TitleColour(W<QGroupBox>("gbOp")), grey);
  enter(W<QLineEdit>("edName"));
  EXPECT_EQ(window->TitleColour(W<QGroupBox>("gbName")), black);
  EXPECT_EQ(window->TitleColour(W<QGroupBox>("gbVar")), grey);
  enter(W<QGroupBox>("gbOp"));
  EXPECT_EQ(window->TitleColour(W<QGroupBox>("gbOp")), black);
  enter(W<QPushButton>("applyBtn"));
  for (QGroupBox* box : {W<QGroupBox>("gbName"), W<QGroupBox>("gbVar"), W<QGroupBox>("gbOp")})
    EXPECT_EQ(window->TitleColour(box), grey);
}

// The builder stands above the window that owns it (the preferences window,
// whose Add Formula opens it), not above Qt's hidden leader window, and
// gives that window the keyboard back when it closes.
TEST_F(FFormulaTest, BelongsToThePreferencesWindowThatOwnsIt) {
  QWidget main;
  QWidget opener(nullptr, Qt::Tool);
  main.show();
  opener.show();
  opener.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  TFormula builder;
  builder.SetMainWindow(&main);
  builder.SetOwner(&opener);
  builder.Open();
  ASSERT_NE(builder.windowHandle(), nullptr);
  EXPECT_EQ(builder.windowHandle()->transientParent(), opener.windowHandle());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&builder));
  builder.qClick();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&opener));
}

}  // namespace
}  // namespace qv
