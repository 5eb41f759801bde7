// The main window's menu bar: every command with its caption key and
// shortcut, the caption bindings and the shortening of a wrapped menu bar.
#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <set>
#include <vector>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "flows/NewGame.h"
#include "flows/WindowFlows.h"
#include "gui/kit/QtText.h"
#include "gui/main/FMain.h"

namespace qv {
namespace {

// Menu texts: a caption's "&" is shown, not taken as a mnemonic.
QString MenuText(const std::string& s) {
  return QCaptionText(s);
}

std::string PlainText(const QString& menuText) {
  return StdText(QString(menuText).replace("&&", "&"));
}

// The commands whose captions the layout reloads on every level change.
const std::set<std::string> kLayoutCaptions = {
    "btnSaveBoard",     "btnLoadBoard", "folderMnu", "qvxFoldBtn", "scrFoldBtn", "boardFoldBtn",
    "boardpresFoldBtn", "plugFoldBtn",  "GameMnu",   "OptionsMnu", "MouseMnu",   "MouseSensI",
    "MouseSensD",       "MouseSpeed",   "MouseCPL",  "HelpMnu"};

// One row of the menu bar: a menu, a command (checkable or not) or a
// separator, in the order they show. `parent` names the menu a row belongs
// to (empty: the menu bar). A command without a handler stays disabled until
// its work is wired elsewhere.
struct TMenuRow {
  enum TKind { Menu, Command, Check, Separator };
  TKind kind;
  const char* parent;
  const char* name;
  int key;              // the caption key, or kNoCaptionKey for the English text
  const char* english;  // the fixed text of a command no language file reaches
  QKeySequence shortcut;
  void (*handler)(TMain&) = nullptr;
};

TMenuRow Menu(const char* parent, const char* name, int key) {
  return {TMenuRow::Menu, parent, name, key, "", {}};
}

TMenuRow Item(const char* menu, const char* name, int key, QKeySequence shortcut = {},
              void (*handler)(TMain&) = nullptr) {
  return {TMenuRow::Command, menu, name, key, "", shortcut, handler};
}

TMenuRow Check(const char* menu, const char* name, int key, QKeySequence shortcut = {},
               void (*handler)(TMain&) = nullptr) {
  return {TMenuRow::Check, menu, name, key, "", shortcut, handler};
}

TMenuRow Fixed(const char* menu, const char* name, const char* english, QKeySequence shortcut = {}) {
  return {TMenuRow::Command, menu, name, kNoCaptionKey, english, shortcut};
}

TMenuRow FixedCheck(const char* menu, const char* name, const char* english) {
  return {TMenuRow::Check, menu, name, kNoCaptionKey, english, {}};
}

TMenuRow Separator(const char* menu) {
  return {TMenuRow::Separator, menu, "", kNoCaptionKey, "", {}};
}

const std::vector<TMenuRow> kMenuRows = {
    Menu("", "GameMnu", kCapGame),
    Item("GameMnu", "NewBtn", kCapNew, Qt::Key_F2, [](TMain&) { NewBtnClick(); }),
    Item("GameMnu", "PlayVideoBtn", kCapPlayVideo, Qt::Key_F4),
    Fixed("GameMnu", "replayBtn", "Replay", Qt::Key_F3),
    Item("GameMnu", "btnPreviewReplay", kCapPreviewReplay, QKeySequence("Ctrl+Z")),
    Item("GameMnu", "sbSavereplay", kCapSaveReplay, QKeySequence("Ctrl+S")),
    Separator("GameMnu"),
    Item("GameMnu", "btnSaveBoard", kCapSaveCustomBoard, QKeySequence("Ctrl+C")),
    Item("GameMnu", "btnLoadBoard", kCapLoadCustomBoard, QKeySequence("Ctrl+V")),
    Separator("GameMnu"),
    Check("GameMnu", "BeginnerBtn", kCapBeginner0230, Qt::Key_1, [](TMain&) { BeginnerBtnClick(); }),
    Check("GameMnu", "IntermediateBtn", kCapIntermediate0231, Qt::Key_2,
          [](TMain&) { IntermediateBtnClick(); }),
    Check("GameMnu", "ExpertBtn", kCapExpert0232, Qt::Key_3, [](TMain&) { ExpertBtnClick(); }),
    Check("GameMnu", "CustomBtn", kCapCustomBoard, Qt::Key_4),
    Item("GameMnu", "MultiplayerBtn", kCapMultiplayerMod0229, Qt::Key_5),
    Separator("GameMnu"),
    Item("GameMnu", "HighScoresBtn", kCapLocalHighScores0234, Qt::Key_F6),
    Item("GameMnu", "StatisticsBtn", kCapStatistics0235, Qt::Key_F7),
    Separator("GameMnu"),
    Item("GameMnu", "BossKeyBtn", kCapBossKey, QKeySequence("Alt+F2")),
    Item("GameMnu", "ExitBtn", kCapExit, QKeySequence("Alt+F4"), [](TMain& main) { main.close(); }),

    Menu("", "OptionsMnu", kCapOptions),
    Item("OptionsMnu", "PreferencesBtn", kCapPreferences0239, Qt::Key_F5),
    Item("OptionsMnu", "LanguageBtn", kCapLanguage0241, Qt::Key_L),
    Check("OptionsMnu", "ShowCountersBtn", kCapShowCounters, Qt::Key_C,
          [](TMain& main) { main.SetCountersMenuChecked(ShowCountersBtnClick()); }),
    Item("OptionsMnu", "ShowDebugProtocol1", kCapShowDebugProtocol, Qt::Key_D),
    Item("OptionsMnu", "showmousepathBtn", kCapDrawMouseChart),
    Menu("OptionsMnu", "ScreenshotMnu", kCapScreenshot),
    Item("ScreenshotMnu", "MakeJPGScreenshotBtn", kCapMakeJPGScreenshot, Qt::Key_F12),
    Item("ScreenshotMnu", "MakeBMPScreenshotBtn", kCapMakeBMPScreenshot, QKeySequence("Ctrl+F12")),
    Item("ScreenshotMnu", "saveboarsbmpBtn", kCapSaveBoardAsBMP),
    Item("ScreenshotMnu", "saveboarstxtBtn", kCapSaveBoardAsTXT),
    Item("ScreenshotMnu", "MakeFULLScreenshotBtn", kCapMakeFullScreenshot, QKeySequence("Shift+F12")),
    Menu("OptionsMnu", "MouseMnu", kCapMouseSetup),
    Item("MouseMnu", "MouseSensI", kCapIncreaseSensitivity, QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)),
    Item("MouseMnu", "MouseSensD", kCapDecreaseSensitivity, QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)),
    Check("MouseMnu", "MouseSpeed", kCapMouseSpeed, QKeySequence("Ctrl+A")),
    Item("MouseMnu", "MouseCPL", kCapOpenMouseControlPanel, Qt::Key_M),
    Menu("OptionsMnu", "folderMnu", kCapOpenFolder),
    Item("folderMnu", "qvxFoldBtn", kCapGameFolder, Qt::Key_H),
    Item("folderMnu", "scrFoldBtn", kCapScreenshotsFolder, QKeySequence("Ctrl+9")),
    Item("folderMnu", "boardFoldBtn", kCapBoardsFolder, QKeySequence("Ctrl+8")),
    Item("folderMnu", "boardpresFoldBtn", kCapBoardPresetsFolder, QKeySequence("Ctrl+7")),
    Item("folderMnu", "plugFoldBtn", kCapPluginsFolder, QKeySequence("Ctrl+6")),
    Menu("OptionsMnu", "IRCbtn", kCapIRCAddon),
    Item("IRCbtn", "IRCLastGameInfoBtn", kCapCopyLastGameInfo, QKeySequence("Ctrl+L")),
    Item("IRCbtn", "IRCNGameInfoBtn", kCapCopyGameInfoByNumber),
    Item("IRCbtn", "IRCTimeRecordsInfoBtn", kCapCopyTimeRecordsInfo),
    Item("IRCbtn", "IRC3BVSRecordsInfoBtn", kCapCopy3BVSRecordsInfo),
    Item("IRCbtn", "IRCAVGSInfoBtn", kCapCopyAveragesInfo),
    Item("IRCbtn", "IRCTodayBEGInfoBtn", kCapCopyTodaysBEGPlayingInfo),
    Item("IRCbtn", "IRCTodayINTInfoBtn", kCapCopyTodaysINTPlayingInfo),
    Item("IRCbtn", "IRCTodayEXPInfoBtn", kCapCopyTodaysEXPPlayingInfo),
    Separator("IRCbtn"),
    Menu("IRCbtn", "ircoutputfrmtBtn", kCapIRCTextFormat),
    FixedCheck("ircoutputfrmtBtn", "ircfrmtmircBtn", "mIRC"),
    FixedCheck("ircoutputfrmtBtn", "ircfrmtCGIBtn", "CGI"),
    FixedCheck("ircoutputfrmtBtn", "ircfrmtTXTBtn", "TXT"),
    Menu("OptionsMnu", "pluginbtn", kCapPlugins),

    Menu("", "HelpMnu", kCapHelp0249),
    Item("HelpMnu", "IndexBtn", kCapIndex, QKeySequence("Ctrl+F1")),
    Item("HelpMnu", "AboutBtn", kCapAbout0251, Qt::Key_F1),
    Fixed("HelpMnu", "feedbackBtn", "Send Feedback", Qt::Key_E),
    Fixed("HelpMnu", "communitySiteBtn", "Gridprowler Community Site", Qt::Key_Home),
    Menu("HelpMnu", "CommunityBtn", kCapCommunityWebsites),
    Fixed("CommunityBtn", "authoritativeSiteBtn", "ENG Authoritative Gridprowler Site"),
    Fixed("CommunityBtn", "guestbookforumBtn", "ENG Authoritative Gridprowler Guestbook"),
    Fixed("CommunityBtn", "besteverPlayersBtn", "ENG Bestever Players"),
    Fixed("CommunityBtn", "ENGActiveRanking1", "ENG Active Ranking"),
    Fixed("CommunityBtn", "russianBesteverBtn", "RUS Russian Bestever Players"),
};

}  // namespace

QAction* TMain::AddCommand(QMenu* menu, const char* name, int key, const char* english,
                           const QKeySequence& shortcut) {
  auto* action = menu->addAction(MenuText(key == kNoCaptionKey ? english : Caption(key)));
  action->setObjectName(name);
  action->setShortcut(shortcut);
  action->setEnabled(false);
  commands_[name] = action;
  if (key != kNoCaptionKey)
    captions_.push_back({name, key, [action](const std::string& t) { action->setText(MenuText(t)); }});
  return action;
}

QMenu* TMain::AddMenu(QMenu* parent, const char* name, int key, const char* english) {
  const QString text = MenuText(key == kNoCaptionKey ? english : Caption(key));
  QMenu* menu = parent ? parent->addMenu(text) : menuBar()->addMenu(text);
  menu->setObjectName(name);
  if (key != kNoCaptionKey)
    captions_.push_back({name, key, [menu](const std::string& t) { menu->setTitle(MenuText(t)); }});
  return menu;
}

void TMain::BuildMenus() {
  std::map<std::string, QMenu*> menus;
  for (const TMenuRow& row : kMenuRows) {
    QMenu* parent = *row.parent ? menus.at(row.parent) : nullptr;
    switch (row.kind) {
      case TMenuRow::Menu:
        menus[row.name] = AddMenu(parent, row.name, row.key, row.english);
        break;
      case TMenuRow::Separator:
        parent->addSeparator();
        break;
      case TMenuRow::Command:
      case TMenuRow::Check: {
        QAction* action = AddCommand(parent, row.name, row.key, row.english, row.shortcut);
        action->setCheckable(row.kind == TMenuRow::Check);
        if (row.handler) ConnectCommand(row.name, [this, handler = row.handler] { handler(*this); });
        break;
      }
    }
  }
  GameMnu = menus.at("GameMnu");
  OptionsMnu = menus.at("OptionsMnu");
  HelpMnu = menus.at("HelpMnu");
  pluginbtn = menus.at("pluginbtn");
}

QAction* TMain::Command(const std::string& name) const {
  const auto it = commands_.find(name);
  return it == commands_.end() ? nullptr : it->second;
}

void TMain::ConnectCommand(const std::string& name, std::function<void()> work) {
  QAction* action = Command(name);
  if (!action) return;
  connect(action, &QAction::triggered, this, [work = std::move(work)] { work(); });
  // The end-of-game commands stay as the start-up and the game flows set them.
  static const std::set<std::string> kEndOfGameCommands = {"sbSavereplay", "btnSaveBoard",
                                                           "btnPreviewReplay"};
  if (!kEndOfGameCommands.count(name)) action->setEnabled(true);
}

void TMain::BindMenuCaptions() {
  TCaptionWindowBindings& bindings = BindCaptions(TCaptionWindow::Main);
  for (const TMenuCaption& c : captions_) bindings.Add(c.name, c.key, c.set);
  bindings.Then("menu bar shortening", [this] { ShortenMenuBar(); });
}

void TMain::ReloadMenuCaptions() {
  for (const TMenuCaption& c : captions_)
    if (kLayoutCaptions.count(c.name)) c.set(Caption(c.key));
}

// The menu titles' text widths as the menu bar measures them.
int TMain::MenuTitlesWidth(const TMenuBarCaptions& c) const {
  const QFontMetrics fm = menuBar()->fontMetrics();
  int width = 0;
  for (const std::string* title : {&c.help, &c.game, &c.options})
    width += fm.size(Qt::TextShowMnemonic, MenuText(*title)).width();
  return width;
}

// The menu titles are shortened until they fit on one line of the client
// width (the menu bar would hide the last ones behind its extension button).
// The bar lays its items side by side, so its width is the titles' text
// widths plus a fixed part (item frames, spacing, margins): one layout pass
// measures that part and each candidate costs only its text widths.
void TMain::ShortenMenuBar() {
  const TMenuBarCaptions shown{PlainText(HelpMnu->title()), PlainText(GameMnu->title()),
                               PlainText(OptionsMnu->title())};
  int fixedPart = -1;  // measured when a candidate is first checked
  const TMenuBarCaptions captions = ShortenMenuBarCaptions(shown, BoardMaxX, [&](const TMenuBarCaptions& c) {
    if (fixedPart < 0) fixedPart = menuBar()->sizeHint().width() - MenuTitlesWidth(shown);
    return fixedPart + MenuTitlesWidth(c) > layout_.clientWidth;
  });
  if (captions.help != shown.help) HelpMnu->setTitle(MenuText(captions.help));
  if (captions.game != shown.game) GameMnu->setTitle(MenuText(captions.game));
  if (captions.options != shown.options) OptionsMnu->setTitle(MenuText(captions.options));
  // The window keeps the whole client area below the menu bar, wrapped or not.
  setFixedSize(layout_.clientWidth, layout_.clientHeight + menuBar()->heightForWidth(layout_.clientWidth));
}

}  // namespace qv
