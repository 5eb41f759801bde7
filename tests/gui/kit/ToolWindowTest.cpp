// The manners every window of the program shares: Esc in an open drop-down
// list closes only the list, Enter clicks the focused button. (Where the keyboard goes when a window closes
// is the window manager's part: the window-behaviour suite checks it.)
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>

#include "gui/kit/ToolWindow.h"
#include "support/QtApp.h"

namespace qv {
namespace {

[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// A secondary window that closes on Esc, as the preferences window does.
class TEscWindow : public QWidget, public TToolWindow {
 public:
  TEscWindow() : QWidget(nullptr, Qt::Tool), TToolWindow(static_cast<QWidget&>(*this)) {
    auto* layout = new QVBoxLayout(this);
    combo = new QComboBox(this);
    combo->addItems({"one", "two", "three"});
    layout->addWidget(combo);
  }
  QComboBox* combo;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) close();
    QWidget::keyPressEvent(event);
  }
};

// Shows the window and gives it the keyboard.
void Activate(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

TEST(WindowMannersTest, EscInAnOpenListClosesOnlyTheListAndTheNextEscTheWindow) {
  TEscWindow window;
  Activate(window);
  window.combo->setCurrentIndex(1);
  window.combo->showPopup();
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr);
  // The key goes where the player's key goes: the list that has the focus.
  QWidget* list = popup->focusWidget() != nullptr ? popup->focusWidget() : popup;
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.combo->currentIndex(), 1);  // the list's cursor was not taken

  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());
}

// A window disabled while a window it opened is in use (the preferences
// under the formula builder) takes no key: when the window manager
// activates it, the keyboard goes back to the window above it, once the
// window manager is done with the click. (That nothing is activated when
// the click minimised the windows, which would bring them back, needs a
// window manager: the minimise suite checks it.)
TEST(WindowMannersTest, ADisabledOwnerPassesTheKeyboardToTheWindowAboveIt) {
  QWidget owner;
  Activate(owner);
  TEscWindow tool;
  tool.SetMainWindow(&owner);
  Activate(tool);
  ASSERT_EQ(tool.windowHandle()->transientParent(), owner.windowHandle());
  owner.setEnabled(false);
  owner.activateWindow();  // as the window manager does on a click
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &tool; }, 2000));

  // An enabled owner keeps the keyboard.
  owner.setEnabled(true);
  owner.activateWindow();
  QTest::qWait(300);
  EXPECT_EQ(QApplication::activeWindow(), &owner);
}

// In a plain window as in a dialog; a window's own Enter shortcut does not
// take the key from a focused button, and a check box is left to Space.
TEST(WindowMannersTest, EnterClicksTheFocusedButtonAsSpaceDoes) {
  TEscWindow window;
  auto* push = new QPushButton("Apply", &window);
  auto* tool = new QToolButton(&window);
  auto* check = new QCheckBox("Marks", &window);
  tool->setFocusPolicy(Qt::StrongFocus);
  for (QWidget* w : {static_cast<QWidget*>(push), static_cast<QWidget*>(tool), static_cast<QWidget*>(check)})
    window.layout()->addWidget(w);
  auto* enterCommand = new QAction(&window);
  enterCommand->setShortcut(QKeySequence(Qt::Key_Return));
  window.addAction(enterCommand);
  int pushed = 0, tooled = 0, commands = 0;
  QObject::connect(push, &QPushButton::clicked, [&] { ++pushed; });
  QObject::connect(tool, &QToolButton::clicked, [&] { ++tooled; });
  QObject::connect(enterCommand, &QAction::triggered, [&] { ++commands; });
  Activate(window);
  struct Case {
    QWidget* focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int pushed, tooled, commands;
    bool checked;
  };
  const Case cases[] = {
      {push, Qt::Key_Return, Qt::NoModifier, 1, 0, 0, false},
      {push, Qt::Key_Enter, Qt::KeypadModifier, 1, 0, 0, false},
      {push, Qt::Key_Space, Qt::NoModifier, 1, 0, 0, false},
      {tool, Qt::Key_Return, Qt::NoModifier, 0, 1, 0, false},
      {push, Qt::Key_Return, Qt::ControlModifier, 0, 0, 0, false},
      {check, Qt::Key_Return, Qt::NoModifier, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    pushed = tooled = commands = 0;
    check->setChecked(false);
    c.focus->setFocus();
    QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);
    const std::string what = c.focus->metaObject()->className() + std::string(" ") + std::to_string(c.key);
    EXPECT_EQ(pushed, c.pushed) << what;
    EXPECT_EQ(tooled, c.tooled) << what;
    EXPECT_EQ(commands, c.commands) << what;
    EXPECT_EQ(check->isChecked(), c.checked) << what;
  }
  // A held key clicks once.
  pushed = 0;
  push->setFocus();
  QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(push, &held);
  EXPECT_EQ(pushed, 0);
}

// The owner rule: a secondary window belongs to its owner (the main window
// unless another is named) from its first showing, whatever the order in
// which the two were shown or told, and never to Qt's leader window.
TEST(ToolWindowOwnerTest, AWindowBelongsToItsOwnerWhateverTheOrder) {
  struct TCase {
    const char* what;
    bool ownerShownFirst;
    bool toldBeforeShowing;
    bool otherOwner;
  };
  for (const TCase& c : {TCase{"the usual order", true, true, false},
                         TCase{"shown before the owner (a command-line replay's bar)", false, true, false},
                         TCase{"told after showing (the counters window)", true, false, false},
                         TCase{"another owner (the formula builder)", true, true, true}}) {
    SCOPED_TRACE(c.what);
    QWidget main, other;
    QWidget& owner = c.otherOwner ? other : main;
    TEscWindow tool;
    if (c.ownerShownFirst) owner.show();
    const auto tell = [&] {
      tool.SetMainWindow(&main);
      if (c.otherOwner) tool.SetOwner(&other);
    };
    if (c.toldBeforeShowing) tell();
    tool.show();
    if (!c.toldBeforeShowing) tell();
    if (!c.ownerShownFirst) owner.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(tool.Owner(), &owner);
    ASSERT_NE(owner.windowHandle(), nullptr);
    EXPECT_EQ(tool.windowHandle()->transientParent(), owner.windowHandle());
  }
}

// A window the window manager minimised (with its owner) and that was hidden
// meanwhile comes back shown normally, not minimised.
TEST(ToolWindowOwnerTest, AMinimisedWindowComesBackShownNormally) {
  QWidget main;
  main.show();
  TEscWindow tool;
  tool.SetMainWindow(&main);
  tool.show();
  tool.setWindowState(tool.windowState() | Qt::WindowMinimized);
  tool.hide();
  tool.show();
  EXPECT_FALSE(tool.isMinimized());
  EXPECT_TRUE(tool.isVisible());
}

// A window goes down and comes back with the window it belongs to, in
// whatever order the window manager minimises them, and also when the window
// manager leaves it shown. Alone, only a window with a minimise box of its
// own stays down (a window manager that ignores the hints may minimise one
// without).
TEST(ToolWindowOwnerTest, AWindowGoesDownAndComesBackWithItsOwner) {
  class TOwned : public QWidget, public TToolWindow {
   public:
    explicit TOwned(Qt::WindowFlags flags)
        : QWidget(nullptr, flags), TToolWindow(static_cast<QWidget&>(*this)) {}
  };
  const auto minimise = [](QWidget* w) { w->setWindowState(w->windowState() | Qt::WindowMinimized); };
  struct Case {
    const char* what;
    bool ownerFirst, ownerDown, windowDown;
  };
  const Case cases[] = {
      {"the owner, then the window", true, true, true},
      {"the window, then the owner", false, true, true},
      {"the owner alone", true, true, false},
      {"the window alone", false, false, true},
  };
  for (const Case& c : cases) {
    for (const bool box : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (box ? ", a window with a minimise box" : ", a window without one"));
      QWidget owner;
      owner.show();
      TOwned window(box ? Qt::Window : Qt::Tool);
      ASSERT_EQ(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint), box);
      window.SetMainWindow(&owner);
      window.show();
      QCoreApplication::processEvents();  // the showing's own state first
      if (c.ownerFirst && c.ownerDown) minimise(&owner);
      if (c.windowDown) minimise(&window);
      if (!c.ownerFirst && c.ownerDown) minimise(&owner);
      const bool staysDown = c.ownerDown || box;
      EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMinimized() == staysDown; }, 2000));
      QTest::qWait(300);  // and stays so
      EXPECT_EQ(window.isMinimized(), staysDown);
      EXPECT_EQ(owner.isMinimized(), c.ownerDown);
      if (!c.ownerDown) {
        // Only the owner's minimise and restore count, not its other states.
        owner.setWindowState(owner.windowState() | Qt::WindowMaximized);
        QTest::qWait(300);
        EXPECT_EQ(window.isMinimized(), staysDown) << "after the owner was maximised";
        continue;
      }
      owner.setWindowState(owner.windowState() & ~Qt::WindowMinimized);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 2000)) << "back with the owner";
      EXPECT_TRUE(window.isVisible());
    }
  }
}

TEST(WindowMannersTest, AlwaysOnTopFlagFollowsTheOption) {
  EXPECT_FALSE(AlwaysOnTopFlag().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace qv
