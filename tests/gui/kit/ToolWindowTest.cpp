// The manners every window of the program shares: Esc in an open drop-down
// list closes only the list. (Where the keyboard goes when a window closes is
// the window manager's part: the window-behaviour suite checks it.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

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
// activates it, the keyboard goes back to the window above it.
TEST(WindowMannersTest, ADisabledOwnerPassesTheKeyboardToTheWindowAboveIt) {
  QWidget owner;
  Activate(owner);
  TEscWindow tool;
  tool.SetMainWindow(&owner);
  Activate(tool);
  ASSERT_EQ(tool.windowHandle()->transientParent(), owner.windowHandle());
  owner.setEnabled(false);
  owner.activateWindow();  // as the window manager does on a click
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activeWindow(), &tool);

  // An enabled owner keeps the keyboard.
  owner.setEnabled(true);
  owner.activateWindow();
  QTest::qWait(100);
  EXPECT_EQ(QApplication::activeWindow(), &owner);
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

TEST(WindowMannersTest, AlwaysOnTopFlagFollowsTheOption) {
  EXPECT_FALSE(AlwaysOnTopFlag().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace qv
