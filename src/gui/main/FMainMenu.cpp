// The main window's menu bar: every command with its caption key and
// shortcut, the caption bindings, the access keys of the menu titles and the
// shortening of a menu bar too wide for a narrow board.
#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <array>
#include <memory>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "engine/GameState.h"
#include "gui/kit/QtText.h"
#include "gui/main/FMain.h"
#include "gui/platform/XcbKeyTaps.h"

namespace qv {
namespace {

// The menus of the main window; `Bar` stands for the menu bar as a parent.
enum class TMenuId : uint8_t {
  Bar,
  GameMnu,
  OptionsMnu,
  ScreenshotMnu,
  MouseMnu,
  folderMnu,
  IRCbtn,
  ircoutputfrmtBtn,
  pluginbtn,
  HelpMnu,
  CommunityBtn,
};
constexpr int kMenuCount = static_cast<int>(TMenuId::CommunityBtn) + 1;

// Row flags: the caption is put again on every level change; the command is
// one a game's end enables, so wiring it leaves it as the game flows set it.
enum : uint8_t { kLayoutCaption = 1, kEndOfGame = 2 };

constexpr QKeyCombination kNoKey = QKeyCombination::fromCombined(0);

}  // namespace

// One row of the menu bar: a menu, a command (checkable or not) or a
// separator, in the order they show, under the menu `parent`.
struct TMenuRow {
  enum TKind : uint8_t { Menu, Command, Check, Separator };
  TKind kind;
  TMenuId parent;
  TMenuId menu;      // a menu row's own menu
  TCommand command;  // a command row's command
  const char* name;  // the object name
  int key;           // the caption key, or kNoCaptionKey for the fixed English text
  const char* english;
  QKeyCombination shortcut;
  uint8_t flags;
};

namespace {

// A command and its object name, spelt once.
#define QV_COMMAND(c) TCommand::c, #c
#define QV_MENU(m) TMenuId::m, #m

constexpr TMenuRow Menu(TMenuId parent, TMenuId menu, const char* name, int key, uint8_t flags = 0) {
  return {TMenuRow::Menu, parent, menu, TCommand{}, name, key, "", kNoKey, flags};
}

constexpr TMenuRow Item(TMenuId menu, TCommand command, const char* name, int key,
                        QKeyCombination shortcut = kNoKey, uint8_t flags = 0) {
  return {TMenuRow::Command, menu, TMenuId::Bar, command, name, key, "", shortcut, flags};
}

constexpr TMenuRow Check(TMenuId menu, TCommand command, const char* name, int key,
                         QKeyCombination shortcut = kNoKey) {
  return {TMenuRow::Check, menu, TMenuId::Bar, command, name, key, "", shortcut, 0};
}

constexpr TMenuRow Fixed(TMenuId menu, TCommand command, const char* name, const char* english,
                         QKeyCombination shortcut = kNoKey) {
  return {TMenuRow::Command, menu, TMenuId::Bar, command, name, kNoCaptionKey, english, shortcut, 0};
}

constexpr TMenuRow FixedCheck(TMenuId menu, TCommand command, const char* name, const char* english) {
  return {TMenuRow::Check, menu, TMenuId::Bar, command, name, kNoCaptionKey, english, kNoKey, 0};
}

constexpr TMenuRow Separator(TMenuId menu) {
  return {TMenuRow::Separator, menu, TMenuId::Bar, TCommand{}, "", kNoCaptionKey, "", kNoKey, 0};
}

using enum TMenuId;
constexpr uint8_t kLayout = kLayoutCaption;

constexpr auto kMenuRows = std::to_array<TMenuRow>({
    Menu(Bar, QV_MENU(GameMnu), kCapGame, kLayout),
    Item(GameMnu, QV_COMMAND(NewBtn), kCapNew, Qt::Key_F2),
    Item(GameMnu, QV_COMMAND(PlayVideoBtn), kCapPlayVideo, Qt::Key_F4),
    Fixed(GameMnu, QV_COMMAND(replayBtn), "Replay", Qt::Key_F3),
    Item(GameMnu, QV_COMMAND(btnPreviewReplay), kCapPreviewReplay, Qt::CTRL | Qt::Key_Z, kEndOfGame),
    Item(GameMnu, QV_COMMAND(sbSavereplay), kCapSaveReplay, Qt::CTRL | Qt::Key_S, kEndOfGame),
    Separator(GameMnu),
    Item(GameMnu, QV_COMMAND(btnSaveBoard), kCapSaveCustomBoard, Qt::CTRL | Qt::Key_C, kLayout | kEndOfGame),
    Item(GameMnu, QV_COMMAND(btnLoadBoard), kCapLoadCustomBoard, Qt::CTRL | Qt::Key_V, kLayout),
    Separator(GameMnu),
    Check(GameMnu, QV_COMMAND(BeginnerBtn), kCapBeginner0230, Qt::Key_1),
    Check(GameMnu, QV_COMMAND(IntermediateBtn), kCapIntermediate0231, Qt::Key_2),
    Check(GameMnu, QV_COMMAND(ExpertBtn), kCapExpert0232, Qt::Key_3),
    Check(GameMnu, QV_COMMAND(CustomBtn), kCapCustomBoard, Qt::Key_4),
    Item(GameMnu, QV_COMMAND(MultiplayerBtn), kCapMultiplayerMod0229, Qt::Key_5),
    Separator(GameMnu),
    Item(GameMnu, QV_COMMAND(HighScoresBtn), kCapLocalHighScores0234, Qt::Key_F6),
    Item(GameMnu, QV_COMMAND(StatisticsBtn), kCapStatistics0235, Qt::Key_F7),
    Separator(GameMnu),
    Item(GameMnu, QV_COMMAND(BossKeyBtn), kCapBossKey, Qt::ALT | Qt::Key_F2),
    Item(GameMnu, QV_COMMAND(ExitBtn), kCapExit, Qt::ALT | Qt::Key_F4),

    Menu(Bar, QV_MENU(OptionsMnu), kCapOptions, kLayout),
    Item(OptionsMnu, QV_COMMAND(PreferencesBtn), kCapPreferences0239, Qt::Key_F5),
    Item(OptionsMnu, QV_COMMAND(LanguageBtn), kCapLanguage0241, Qt::Key_L),
    Check(OptionsMnu, QV_COMMAND(ShowCountersBtn), kCapShowCounters, Qt::Key_C),
    Item(OptionsMnu, QV_COMMAND(ShowDebugProtocol1), kCapShowDebugProtocol, Qt::Key_D),
    Item(OptionsMnu, QV_COMMAND(showmousepathBtn), kCapDrawMouseChart),
    Menu(OptionsMnu, QV_MENU(ScreenshotMnu), kCapScreenshot),
    Item(ScreenshotMnu, QV_COMMAND(MakeJPGScreenshotBtn), kCapMakeJPGScreenshot, Qt::Key_F12),
    Item(ScreenshotMnu, QV_COMMAND(MakeBMPScreenshotBtn), kCapMakeBMPScreenshot, Qt::CTRL | Qt::Key_F12),
    Item(ScreenshotMnu, QV_COMMAND(saveboarsbmpBtn), kCapSaveBoardAsBMP),
    Item(ScreenshotMnu, QV_COMMAND(saveboarstxtBtn), kCapSaveBoardAsTXT),
    Item(ScreenshotMnu, QV_COMMAND(MakeFULLScreenshotBtn), kCapMakeFullScreenshot, Qt::SHIFT | Qt::Key_F12),
    Menu(OptionsMnu, QV_MENU(MouseMnu), kCapMouseSetup, kLayout),
    Item(MouseMnu, QV_COMMAND(MouseSensI), kCapIncreaseSensitivity, Qt::KeypadModifier | Qt::Key_Plus,
         kLayout),
    Item(MouseMnu, QV_COMMAND(MouseSensD), kCapDecreaseSensitivity, Qt::KeypadModifier | Qt::Key_Minus,
         kLayout),
    Check(MouseMnu, QV_COMMAND(MouseSpeed), kCapMouseSpeed, Qt::CTRL | Qt::Key_A),
    Item(MouseMnu, QV_COMMAND(MouseCPL), kCapOpenMouseControlPanel, Qt::Key_M, kLayout),
    Menu(OptionsMnu, QV_MENU(folderMnu), kCapOpenFolder, kLayout),
    Item(folderMnu, QV_COMMAND(qvxFoldBtn), kCapGameFolder, Qt::Key_H, kLayout),
    Item(folderMnu, QV_COMMAND(scrFoldBtn), kCapScreenshotsFolder, Qt::CTRL | Qt::Key_9, kLayout),
    Item(folderMnu, QV_COMMAND(boardFoldBtn), kCapBoardsFolder, Qt::CTRL | Qt::Key_8, kLayout),
    Item(folderMnu, QV_COMMAND(boardpresFoldBtn), kCapBoardPresetsFolder, Qt::CTRL | Qt::Key_7, kLayout),
    Item(folderMnu, QV_COMMAND(plugFoldBtn), kCapPluginsFolder, Qt::CTRL | Qt::Key_6, kLayout),
    Menu(OptionsMnu, QV_MENU(IRCbtn), kCapIRCAddon),
    Item(IRCbtn, QV_COMMAND(IRCLastGameInfoBtn), kCapCopyLastGameInfo, Qt::CTRL | Qt::Key_L),
    Item(IRCbtn, QV_COMMAND(IRCNGameInfoBtn), kCapCopyGameInfoByNumber),
    Item(IRCbtn, QV_COMMAND(IRCTimeRecordsInfoBtn), kCapCopyTimeRecordsInfo),
    Item(IRCbtn, QV_COMMAND(IRC3BVSRecordsInfoBtn), kCapCopy3BVSRecordsInfo),
    Item(IRCbtn, QV_COMMAND(IRCAVGSInfoBtn), kCapCopyAveragesInfo),
    Item(IRCbtn, QV_COMMAND(IRCTodayBEGInfoBtn), kCapCopyTodaysBEGPlayingInfo),
    Item(IRCbtn, QV_COMMAND(IRCTodayINTInfoBtn), kCapCopyTodaysINTPlayingInfo),
    Item(IRCbtn, QV_COMMAND(IRCTodayEXPInfoBtn), kCapCopyTodaysEXPPlayingInfo),
    Separator(IRCbtn),
    Menu(IRCbtn, QV_MENU(ircoutputfrmtBtn), kCapIRCTextFormat),
    FixedCheck(ircoutputfrmtBtn, QV_COMMAND(ircfrmtmircBtn), "mIRC"),
    FixedCheck(ircoutputfrmtBtn, QV_COMMAND(ircfrmtCGIBtn), "CGI"),
    FixedCheck(ircoutputfrmtBtn, QV_COMMAND(ircfrmtTXTBtn), "TXT"),
    Menu(OptionsMnu, QV_MENU(pluginbtn), kCapPlugins),

    Menu(Bar, QV_MENU(HelpMnu), kCapHelp0249, kLayout),
    Item(HelpMnu, QV_COMMAND(IndexBtn), kCapIndex, Qt::CTRL | Qt::Key_F1),
    Item(HelpMnu, QV_COMMAND(AboutBtn), kCapAbout0251, Qt::Key_F1),
    Fixed(HelpMnu, QV_COMMAND(feedbackBtn), "Send Feedback", Qt::Key_E),
    Fixed(HelpMnu, QV_COMMAND(communitySiteBtn), "Gridprowler Community Site", Qt::Key_Home),
    Menu(HelpMnu, QV_MENU(CommunityBtn), kCapCommunityWebsites),
    Fixed(CommunityBtn, QV_COMMAND(authoritativeSiteBtn), "ENG Authoritative Gridprowler Site"),
    Fixed(CommunityBtn, QV_COMMAND(guestbookforumBtn), "ENG Authoritative Gridprowler Guestbook"),
    Fixed(CommunityBtn, QV_COMMAND(besteverPlayersBtn), "ENG Bestever Players"),
    Fixed(CommunityBtn, QV_COMMAND(ENGActiveRanking1), "ENG Active Ranking"),
    Fixed(CommunityBtn, QV_COMMAND(russianBesteverBtn), "RUS Russian Bestever Players"),
});

#undef QV_COMMAND
#undef QV_MENU

constexpr bool IsCommandRow(const TMenuRow& row) {
  return row.kind == TMenuRow::Command || row.kind == TMenuRow::Check;
}

// Every command is one item of the table, and every menu comes before its rows.
constexpr bool TableIsComplete() {
  std::array<int, kCommandCount> items{};
  std::array<bool, kMenuCount> built{};
  built[0] = true;
  for (const TMenuRow& row : kMenuRows) {
    if (!built[static_cast<size_t>(row.parent)]) return false;
    if (row.kind == TMenuRow::Menu) built[static_cast<size_t>(row.menu)] = true;
    if (IsCommandRow(row)) ++items[static_cast<size_t>(row.command)];
  }
  for (const int n : items)
    if (n != 1) return false;
  return true;
}
static_assert(TableIsComplete(), "every command is one item of the menu table, under a menu built before it");

// The rows of the commands, by command.
constexpr std::array<const TMenuRow*, kCommandCount> RowsByCommand() {
  std::array<const TMenuRow*, kCommandCount> rows{};
  for (const TMenuRow& row : kMenuRows)
    if (IsCommandRow(row)) rows[static_cast<size_t>(row.command)] = &row;
  return rows;
}
constexpr std::array<const TMenuRow*, kCommandCount> kCommandRows = RowsByCommand();

const TMenuRow& RowOf(TCommand command) {
  return *kCommandRows[static_cast<size_t>(command)];
}

// Menu texts: a caption's "&" is shown, not taken as an access key.
QString MenuText(const std::string& s) {
  return QCaptionText(s);
}

std::string RowText(const TMenuRow& row) {
  return row.key == kNoCaptionKey ? std::string(row.english) : Caption(row.key);
}

// A menu title: its caption as it is shown (an "&" shown as itself), with
// the access key on the first letter or digit that no title before it took.
QString TitleWithAccessKey(const std::string& caption, QString& taken) {
  QString title;
  bool chosen = false;
  for (const QChar c : QText(caption)) {
    if (!chosen && c.isLetterOrNumber() && !taken.contains(c.toCaseFolded())) {
      taken += c.toCaseFolded();
      title += QLatin1Char('&');
      chosen = true;
    }
    if (c == QLatin1Char('&')) title += QLatin1Char('&');
    title += c;
  }
  return title;
}

// F10 and a tap of Alt open the main window's first menu, as in the
// desktop's other programs; Alt with a title's access key opens that title's
// menu (the menu bar's own shortcut). A tap is Alt pressed and released with
// nothing between: no other key or button, no change of the keyboard focus.
// On X11 the server's own events say so too, as presses taken by a grab (the
// boss key, the window manager's Alt with a button) never reach the window.
class TMenuKeys : public QObject {
 public:
  explicit TMenuKeys(QMainWindow& window)
      : QObject(&window), window_(window), x11Taps_(TXcbKeyTaps::ForApplication()) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (EndsTap(watched, type)) altTapped_ = false;
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
      return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &window_) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
      if (key->key() != Qt::Key_Alt || !altTapped_ || key->isAutoRepeat()) return false;
      altTapped_ = false;
      return EndedTap(*key) && OpenMenuBar();
    }
    if (!key->isAutoRepeat()) altTapped_ = key->key() == Qt::Key_Alt && key->modifiers() == Qt::AltModifier;
    const bool f10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier;
    if (type == QEvent::ShortcutOverride) {
      // Alt and F10 come as key presses, not as shortcuts; the tap of Alt is
      // handled here alone, not by the menu bar's own Alt navigation that
      // some styles have.
      if (!f10 && key->key() != Qt::Key_Alt) return false;
      event->accept();
      return true;
    }
    return f10 && OpenMenuBar();
  }

 private:
  // A button press anywhere in the program, or the main window losing the
  // keyboard or being hidden.
  bool EndsTap(const QObject* watched, QEvent::Type type) const {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) return true;
    return watched == &window_ && (type == QEvent::WindowDeactivate || type == QEvent::Hide);
  }
  bool EndedTap(const QKeyEvent& key) const {
    return x11Taps_ == nullptr ||
           x11Taps_->EndedTap(key.nativeScanCode(), static_cast<uint32_t>(key.timestamp()));
  }
  bool OpenMenuBar() {
    QMenuBar* bar = window_.menuBar();
    if (bar->actions().isEmpty() || !window_.isEnabled()) return false;
    bar->setActiveAction(bar->actions().first());
    return true;
  }

  QMainWindow& window_;
  std::unique_ptr<TXcbKeyTaps> x11Taps_;
  bool altTapped_ = false;
};

}  // namespace

const char* CommandName(TCommand command) {
  return RowOf(command).name;
}

void TMain::BuildMenus() {
  std::array<QMenu*, kMenuCount> menus{};
  for (const TMenuRow& row : kMenuRows) {
    QMenu* parent = menus[static_cast<size_t>(row.parent)];
    switch (row.kind) {
      case TMenuRow::Menu:
        menus[static_cast<size_t>(row.menu)] = AddMenu(parent, row);
        break;
      case TMenuRow::Separator:
        parent->addSeparator();
        break;
      case TMenuRow::Command:
      case TMenuRow::Check:
        AddCommand(*parent, row);
        break;
    }
  }
  GameMnu = menus[static_cast<size_t>(TMenuId::GameMnu)];
  OptionsMnu = menus[static_cast<size_t>(TMenuId::OptionsMnu)];
  HelpMnu = menus[static_cast<size_t>(TMenuId::HelpMnu)];
  pluginbtn = menus[static_cast<size_t>(TMenuId::pluginbtn)];
  connect(menus[static_cast<size_t>(TMenuId::ircoutputfrmtBtn)], &QMenu::aboutToShow, this,
          [this] { MarkChatFormats(); });
  new TMenuKeys(*this);
  // The titles reach the bar with their access keys; the layout shortens
  // them where the board is narrow.
  titles_ = titleCaptions_;
  SetMenuTitles();
  for (QMenu* menu : {GameMnu, OptionsMnu, HelpMnu}) menuBar()->addMenu(menu);
}

void TMain::AddCommand(QMenu& menu, const TMenuRow& row) {
  auto* action = new QAction(MenuText(RowText(row)), &menu);
  action->setObjectName(row.name);
  action->setShortcut(QKeySequence(row.shortcut));
  action->setCheckable(row.kind == TMenuRow::Check);
  action->setEnabled(false);
  menu.addAction(action);
  commands_[static_cast<size_t>(row.command)] = action;
  if (row.key != kNoCaptionKey)
    captions_.push_back({row.name, row.key, bool(row.flags & kLayoutCaption),
                         [action](const std::string& t) { action->setText(MenuText(t)); }});
}

QMenu* TMain::AddMenu(QMenu* parent, const TMenuRow& row) {
  auto* menu = new QMenu(this);
  menu->setObjectName(row.name);
  std::function<void(const std::string&)> set;
  if (parent == nullptr) {
    // A menu bar title: its caption waits for ShowMenuTitles.
    std::string& caption = row.menu == TMenuId::GameMnu      ? titleCaptions_.game
                           : row.menu == TMenuId::OptionsMnu ? titleCaptions_.options
                                                             : titleCaptions_.help;
    caption = Caption(row.key);
    set = [&caption](const std::string& t) { caption = t; };
  } else {
    menu->setTitle(MenuText(Caption(row.key)));
    parent->addMenu(menu);
    set = [menu](const std::string& t) { menu->setTitle(MenuText(t)); };
  }
  captions_.push_back({row.name, row.key, bool(row.flags & kLayoutCaption), std::move(set)});
  return menu;
}

QAction& TMain::Command(TCommand command) const {
  return *commands_[static_cast<size_t>(command)];
}

void TMain::ConnectCommand(TCommand command, std::function<void()> work) {
  QAction& action = Command(command);
  connect(&action, &QAction::triggered, this, [work = std::move(work)] { work(); });
  if (!(RowOf(command).flags & kEndOfGame)) action.setEnabled(true);
}

void TMain::MarkChatFormats() {
  for (size_t i = 0; i < kChatFormatCommands.size(); ++i)
    Command(kChatFormatCommands[i]).setChecked(Options.doIRCtype == static_cast<int>(i));
}

void TMain::BindMenuCaptions() {
  TCaptionWindowBindings& bindings = BindCaptions(TCaptionWindow::Main);
  for (const TMenuCaption& c : captions_) bindings.Add(c.name, c.key, c.set);
  bindings.Then("menu bar shortening", [this] { ShortenMenuBar(); });
}

void TMain::ReloadMenuCaptions() {
  for (const TMenuCaption& c : captions_)
    if (c.layout) c.set(Caption(c.key));
}

// The menu titles' text widths as the menu bar measures them.
int TMain::MenuTitlesWidth(const TMenuBarCaptions& c) const {
  const QFontMetrics fm = menuBar()->fontMetrics();
  int width = 0;
  for (const std::string* title : {&c.help, &c.game, &c.options})
    width += fm.size(Qt::TextShowMnemonic, MenuText(*title)).width();
  return width;
}

// The three titles from their captions, shortened until the menu bar fits on
// one line of the client width on a narrow board (the bar would hide the
// last ones behind its extension button), each with its access key. The bar
// lays its items side by side, so its width is the titles' text widths plus
// a fixed part (item frames, spacing, margins) that one layout pass measures
// once; each candidate costs only its text widths.
void TMain::ShowMenuTitles() {
  const TMenuBarCaptions shown =
      ShortenMenuBarCaptions(titleCaptions_, BoardMaxX, [&](const TMenuBarCaptions& c) {
        if (menuBarFixedWidth_ < 0)
          menuBarFixedWidth_ = menuBar()->sizeHint().width() - MenuTitlesWidth(titles_);
        return menuBarFixedWidth_ + MenuTitlesWidth(c) > layout_.clientWidth;
      });
  titles_ = shown;
  SetMenuTitles();
}

// The access keys go to the titles in the bar's order.
void TMain::SetMenuTitles() {
  QString taken;
  for (auto [menu, title] :
       {std::pair{GameMnu, &titles_.game}, {OptionsMnu, &titles_.options}, {HelpMnu, &titles_.help}}) {
    const QString text = TitleWithAccessKey(*title, taken);
    if (menu->title() != text) menu->setTitle(text);
  }
}

// One layout pass of the menu bar gives its height and, when a narrow board
// needs it, the width beside the titles: shortening keeps every title on one
// line and none empty, so the height stays as measured.
void TMain::ShortenMenuBar() {
  const int barHeight = menuBar()->heightForWidth(layout_.clientWidth);
  ShowMenuTitles();
  // The window keeps the whole client area below the menu bar.
  setFixedSize(layout_.clientWidth, layout_.clientHeight + barHeight);
}

}  // namespace qv
