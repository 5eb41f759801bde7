// The manners every window of the program shares: Esc in an open drop-down
// list, and the keyboard going back to the window that opened a box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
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

TEST(WindowMannersTest, ABoxGivesTheKeyboardBackToTheWindowThatOpenedIt) {
  QWidget main;
  TEscWindow window;
  window.SetMainWindow(&main);
  Activate(main);
  Activate(window);
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  QMessageBox box(QMessageBox::Information, "t", "text", QMessageBox::Ok, &window);
  box.exec();
  main.activateWindow();  // what the window manager does when a box goes
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, 1000));
}

TEST(WindowMannersTest, ClosingASecondaryWindowGivesTheKeyboardBackToItsOpener) {
  QWidget main;
  TEscWindow opener;
  TEscWindow window;
  opener.SetMainWindow(&main);
  window.SetMainWindow(&main);
  Activate(main);
  Activate(opener);
  Activate(window);  // opened from the opener, not from the main window
  QTest::keyClick(&window, Qt::Key_Escape);
  main.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &opener; }, 1000));
}

TEST(WindowMannersTest, AlwaysOnTopFlagFollowsTheOption) {
  EXPECT_FALSE(AlwaysOnTopFlag().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace
}  // namespace qv
