/*
 * Tests the global hot key component and its X11 layer. The TGlobalHotKey tests install a
 * RecordingService through SetHotKeyService in SetUp and remove it in TearDown, so each register
 * and unregister call becomes a string that Take collects and compares. Other tests run with no
 * service installed: the refusal is logged, and the boss key still works through an in-window
 * shortcut. The TXcbHotKeys tests start a private Xvfb through XServer and use two xcb connections
 * as two programs competing for one combination; they skip when no server starts.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QWindow>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/DebugProtocol.h"
#include "base/Options.h"
#include "gui/components/GlobalHotKey.h"
#include "gui/main/BossKeyUi.h"
#include "gui/main/FMain.h"
#include "gui/platform/XcbHotKeys.h"
#include "shell/BossKey.h"
#include "support/Fakes.h"
#include "support/QtApp.h"

// Qt's own entry for synthetic key presses (the one its test library uses):
// the press goes through the shortcut map like a real one.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* w, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace qv {
namespace {

// Registers the shared QApplication for the test environment before any test runs.
[[maybe_unused]] ::testing::Environment* const kQtApp = test::AddQtApp<QApplication>();

// Records what the component asks of the system.
class RecordingService : public IHotKeyService {
 public:
  // Each call, in order, as a string built exactly like Reg and Unreg, so whole sequences compare
  // with EXPECT_EQ.
  std::vector<std::string> calls;
  // Decides the return of Register, letting a test make the system refuse.
  bool accept = true;
  bool Register(uint16_t id, uint16_t hotKey, TGlobalHotKey*, TError* why) override {
    calls.push_back("register " + std::to_string(id) + " " + std::to_string(hotKey));
    Fail(why, "taken");
    return accept;
  }
  void Unregister(uint16_t id) override { calls.push_back("unregister " + std::to_string(id)); }
};

class GlobalHotKeyTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Installed before any TGlobalHotKey is made, so construction and the first SetHotKey already
    // report here.
    SetHotKeyService(&service);
  }
  void TearDown() override {
    SetHotKeyService(nullptr);
    CoreTest::TearDown();
  }
  // Returns the calls so far and empties the record, so each check sees only what the last step
  // caused.
  std::vector<std::string> Take() { return std::exchange(service.calls, {}); }
  std::string Reg(const TGlobalHotKey& k, uint16_t hotKey) {
    return "register " + std::to_string(k.HotKeyID()) + " " + std::to_string(hotKey);
  }
  std::string Unreg(const TGlobalHotKey& k) { return "unregister " + std::to_string(k.HotKeyID()); }

  RecordingService service;
};

TEST_F(GlobalHotKeyTest, RegistrationFollowsActiveAndHotKey) {
  auto key = std::make_unique<TGlobalHotKey>();
  EXPECT_TRUE(key->Active());
  EXPECT_TRUE(Take().empty());  // nothing to register while HotKey is 0
  key->SetHotKey(0x8071);
  EXPECT_EQ(Take(), std::vector{Reg(*key, 0x8071)});
  key->SetActive(false);
  EXPECT_EQ(Take(), std::vector{Unreg(*key)});
  key->SetHotKey(0x4041);  // inactive: only stored
  EXPECT_TRUE(Take().empty());
  key->SetActive(true);
  EXPECT_EQ(Take(), std::vector{Reg(*key, 0x4041)});
  // A change while active adds the new combination under the same identifier.
  key->SetHotKey(0x2070);
  EXPECT_EQ(Take(), std::vector{Reg(*key, 0x2070)});
  key->SetHotKey(0);
  EXPECT_EQ(Take(), std::vector{Unreg(*key)});
  key->SetHotKey(0x8071);
  Take();
  // Kept before the reset, since the key cannot be asked for its identifier once destroyed.
  const uint16_t firstId = key->HotKeyID();
  key.reset();  // destruction releases the registration
  EXPECT_EQ(Take(), std::vector{"unregister " + std::to_string(firstId)});
  TGlobalHotKey second;
  // Identifiers are not reused right away, so a new key never takes over a released registration.
  EXPECT_NE(second.HotKeyID(), firstId);
}

TEST_F(GlobalHotKeyTest, HandlerGetsTheKeyAndModifiersOfTheHotKeyAndSurvivesAFailure) {
  TGlobalHotKey key;
  // The test expects the added 0x4000 to come back as ssCtrl beside the ssAlt of 0x8000, with key
  // 0x71 in both calls.
  key.SetHotKey(0x8071 | 0x4000);
  std::vector<std::pair<uint16_t, TShiftState>> seen;
  key.SetOnKeyDown([&](TGlobalHotKey& sender, uint16_t& k, TShiftState shift) {
    EXPECT_EQ(&sender, &key);
    seen.emplace_back(k, shift);
    // Throws only on the first press; the second entry in seen shows a failing handler does not
    // stop later presses.
    if (seen.size() == 1) throw std::runtime_error("boom");
  });
  key.HotKeyPressed();
  key.HotKeyPressed();
  EXPECT_EQ(seen,
            (std::vector<std::pair<uint16_t, TShiftState>>{{0x71, ssAlt | ssCtrl}, {0x71, ssAlt | ssCtrl}}));
  EXPECT_TRUE(DebugLogContains("#hot key handler failed: boom"));
}

TEST_F(GlobalHotKeyTest, WithoutASystemWideServiceTheRefusalIsLogged) {
  SetHotKeyService(nullptr);  // the offscreen platform's own
  TGlobalHotKey key;
  key.SetHotKey(0x8071);
  // The key is still usable: its handler runs on HotKeyPressed even though nothing was registered.
  EXPECT_FALSE(key.Registered());
  EXPECT_TRUE(DebugLogContains(
      "#hot key 0x8071 not registered: no system-wide hot keys on the \"offscreen\" platform"));
  int presses = 0;
  key.SetOnKeyDown([&](TGlobalHotKey&, uint16_t&, TShiftState) { ++presses; });
  key.HotKeyPressed();
  EXPECT_EQ(presses, 1);
}

TEST_F(GlobalHotKeyTest, InWindowShortcutRunsTheBossKeyWhenTheSystemRefuses) {
  SetHotKeyService(nullptr);
  Options.doEnableBossKey = true;
  TMain main;
  InstallBossKeyAndScreenshots(main);
  main.ConnectCommand(TCommand::BossKeyBtn, [] { ToggleBossKey(); });
  main.show();
  main.activateWindow();
  QApplication::setActiveWindow(&main);
  ASSERT_TRUE(main.Command(TCommand::BossKeyBtn).isEnabled());
  // Press and release go through Qt's shortcut map, so the boss key command runs from the window's
  // own shortcut.
  qt_handleKeyEvent(main.windowHandle(), QEvent::KeyPress, Qt::Key_F2, Qt::AltModifier);
  qt_handleKeyEvent(main.windowHandle(), QEvent::KeyRelease, Qt::Key_F2, Qt::AltModifier);
  EXPECT_EQ(BossKeyActive, 1);
  // Without a way back through the system the window goes to the task bar only.
  EXPECT_TRUE(main.isMinimized());
  // Triggering the same command again toggles the boss key off and restores the window.
  main.Command(TCommand::BossKeyBtn).trigger();
  EXPECT_EQ(BossKeyActive, 0);
  EXPECT_FALSE(main.isMinimized());
  EXPECT_TRUE(main.isVisible());
}

// A private X server for the X11 layer, or none when it cannot be started.
class XServer {
 public:
  // The child execs Xvfb with -displayfd, so the server writes its display number to the pipe;
  // _exit(127) ends the child if exec fails.
  XServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "320x240x24",
               static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // Read one byte at a time until the newline, waiting at most 10 seconds per byte; an empty
    // result leaves display_ empty, which callers treat as no server.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && ::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  // Stops and reaps the child so no server outlives the test.
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Connection {
  // Each Connection is a separate X client; closing one releases its grabs.
  explicit Connection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {}
  ~Connection() { xcb_disconnect(c); }
  xcb_connection_t* c;
};

TEST(XcbHotKeys, GrabIsExclusiveMatchesWithLockKeysAndIsReleased) {
  XServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no X server for the test";
  Connection a(server.Display()), b(server.Display());
  ASSERT_FALSE(xcb_connection_has_error(a.c));
  TXcbHotKeys first(a.c), second(b.c);
  TError why;
  ASSERT_TRUE(first.Grab(7, 0x8071, &why)) << why.message;
  // The second connection acts as another program, so its grab of the same combination must fail.
  EXPECT_FALSE(second.Grab(9, 0x8071, &why));
  EXPECT_EQ(why.message, "the combination is taken by another program");
  // The table in the next test maps 0xff to keysym 0, which leaves no key code to grab.
  EXPECT_FALSE(first.Grab(8, 0x00ff, &why));  // a key code without a key here
  EXPECT_EQ(why.message, "no key code for the key");

  // Find the grabbed key code through a press the server would send.
  xcb_key_press_event_t press{};
  // Tries every X key code with Mod1 set; the loop stops as soon as press holds the code that
  // matches.
  for (int code = 8; code < 256 && !first.Match(press); ++code) {
    press.detail = static_cast<xcb_keycode_t>(code);
    press.state = XCB_MOD_MASK_1;
  }
  ASSERT_TRUE(first.Match(press));
  EXPECT_EQ(*first.Match(press), 7);
  // Caps Lock in the state still matches, but an extra Control does not, nor does the neighbouring
  // key code.
  press.state = XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK;
  EXPECT_EQ(first.Match(press), std::optional<uint16_t>(7));
  press.state = XCB_MOD_MASK_1 | XCB_MOD_MASK_CONTROL;
  EXPECT_FALSE(first.Match(press));
  press.state = XCB_MOD_MASK_1;
  press.detail = static_cast<xcb_keycode_t>(press.detail + 1);
  EXPECT_FALSE(first.Match(press));

  // A held key: one delivery, the repeats swallowed until the release.
  press.state = XCB_MOD_MASK_1;
  press.detail = static_cast<xcb_keycode_t>(press.detail - 1);
  using Use = TXcbHotKeys::TKeyEventUse;
  // Reduces each result to whether the event was ours and which identifier, if any, to deliver.
  const auto uses = [](const Use& u) { return std::pair{u.ours, u.deliver}; };
  const std::pair<bool, std::optional<uint16_t>> delivered{true, 7}, swallowed{true, std::nullopt},
      other{false, std::nullopt};
  // The first press delivers 7 and the repeat is swallowed. The first release is also swallowed
  // and the next one is no longer ours. A fresh press delivers again.
  EXPECT_EQ(uses(first.OnKeyEvent(press, true)), delivered);
  EXPECT_EQ(uses(first.OnKeyEvent(press, true)), swallowed);
  EXPECT_EQ(uses(first.OnKeyEvent(press, false)), swallowed);
  EXPECT_EQ(uses(first.OnKeyEvent(press, false)), other);
  EXPECT_EQ(uses(first.OnKeyEvent(press, true)), delivered);

  // After Ungrab the first client no longer matches, and the other client can now grab the
  // combination.
  first.Ungrab(7);
  EXPECT_FALSE(first.Match(press));
  EXPECT_TRUE(second.Grab(9, 0x8071, &why)) << why.message;

  // Only checks that the pointer control reply reads with a positive denominator.
  const auto pointer = ReadPointerControl(a.c);
  ASSERT_TRUE(pointer);
  EXPECT_GT(pointer->denominator, 0);
}

TEST(XcbHotKeys, VirtualKeysMapToKeySyms) {
  const std::pair<uint8_t, uint32_t> cases[] = {{0x71, 0xffbf}, {0x70, 0xffbe}, {0x87, 0xffd5}, {'A', 'a'},
                                                {'Z', 'z'},     {'5', '5'},     {0x26, 0xff52}, {0xff, 0}};
  // The key is printed on failure so a wrong row can be found.
  for (auto [vk, sym] : cases) EXPECT_EQ(KeySymOfVirtualKey(vk), sym) << int(vk);
}

}  // namespace
}  // namespace qv
