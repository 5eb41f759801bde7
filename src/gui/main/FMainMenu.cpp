// The main window's menu bar: every command with its caption key and
// shortcut, the caption bindings and the shortening of a wrapped menu bar.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <set>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "counters/CountersWindow.h"
#include "engine/GameState.h"
#include "flows/NewGame.h"
#include "gui/kit/QtText.h"
#include "gui/main/FMain.h"

namespace qv {
namespace {

// Menu texts: a caption's "&" is shown, not taken as a mnemonic.
QString MenuText(const std::string& s) {
  return QCaptionText(s);
}

std::string PlainText(const QString& menuText) {
  return QString(menuText).replace("&&", "&").toStdString();
}

// The commands whose captions the layout reloads on every level change.
const std::set<std::string> kLayoutCaptions = {
    "btnSaveBoard",     "btnLoadBoard", "folderMnu", "qvxFoldBtn", "scrFoldBtn", "boardFoldBtn",
    "boardpresFoldBtn", "plugFoldBtn",  "GameMnu",   "OptionsMnu", "MouseMnu",   "MouseSensI",
    "MouseSensD",       "MouseSpeed",   "MouseCPL",  "HelpMnu"};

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
  constexpr int none = kNoCaptionKey;
  GameMnu = AddMenu(nullptr, "GameMnu", 226, "");
  AddCommand(GameMnu, "NewBtn", 227, "", Qt::Key_F2);
  AddCommand(GameMnu, "PlayVideoBtn", 228, "", Qt::Key_F4);
  AddCommand(GameMnu, "replayBtn", none, "Replay", Qt::Key_F3);
  AddCommand(GameMnu, "btnPreviewReplay", 338, "", QKeySequence("Ctrl+Z"));
  AddCommand(GameMnu, "sbSavereplay", 29, "", QKeySequence("Ctrl+S"));
  GameMnu->addSeparator();
  AddCommand(GameMnu, "btnSaveBoard", 298, "", QKeySequence("Ctrl+C"));
  AddCommand(GameMnu, "btnLoadBoard", 299, "", QKeySequence("Ctrl+V"));
  GameMnu->addSeparator();
  AddCommand(GameMnu, "BeginnerBtn", 230, "", Qt::Key_1)->setCheckable(true);
  AddCommand(GameMnu, "IntermediateBtn", 231, "", Qt::Key_2)->setCheckable(true);
  AddCommand(GameMnu, "ExpertBtn", 232, "", Qt::Key_3)->setCheckable(true);
  AddCommand(GameMnu, "CustomBtn", 233, "", Qt::Key_4)->setCheckable(true);
  AddCommand(GameMnu, "MultiplayerBtn", 229, "", Qt::Key_5);
  GameMnu->addSeparator();
  AddCommand(GameMnu, "HighScoresBtn", 234, "", Qt::Key_F6);
  AddCommand(GameMnu, "StatisticsBtn", 235, "", Qt::Key_F7);
  GameMnu->addSeparator();
  AddCommand(GameMnu, "BossKeyBtn", 236, "", QKeySequence("Alt+F2"));
  AddCommand(GameMnu, "ExitBtn", 237, "", QKeySequence("Alt+F4"));

  OptionsMnu = AddMenu(nullptr, "OptionsMnu", 238, "");
  AddCommand(OptionsMnu, "PreferencesBtn", 239, "", Qt::Key_F5);
  AddCommand(OptionsMnu, "LanguageBtn", 241, "", Qt::Key_L);
  AddCommand(OptionsMnu, "ShowCountersBtn", 243, "", Qt::Key_C)->setCheckable(true);
  AddCommand(OptionsMnu, "ShowDebugProtocol1", 242, "", Qt::Key_D);
  AddCommand(OptionsMnu, "showmousepathBtn", 358, "", QKeySequence());
  QMenu* screenshots = AddMenu(OptionsMnu, "ScreenshotMnu", 244, "");
  AddCommand(screenshots, "MakeJPGScreenshotBtn", 245, "", Qt::Key_F12);
  AddCommand(screenshots, "MakeBMPScreenshotBtn", 246, "", QKeySequence("Ctrl+F12"));
  AddCommand(screenshots, "saveboarsbmpBtn", 339, "", QKeySequence());
  AddCommand(screenshots, "saveboarstxtBtn", 340, "", QKeySequence());
  AddCommand(screenshots, "MakeFULLScreenshotBtn", 247, "", QKeySequence("Shift+F12"));
  QMenu* mouse = AddMenu(OptionsMnu, "MouseMnu", 283, "");
  AddCommand(mouse, "MouseSensI", 284, "", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
  AddCommand(mouse, "MouseSensD", 285, "", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
  AddCommand(mouse, "MouseSpeed", 286, "", QKeySequence("Ctrl+A"))->setCheckable(true);
  AddCommand(mouse, "MouseCPL", 287, "", Qt::Key_M);
  QMenu* folders = AddMenu(OptionsMnu, "folderMnu", 304, "");
  AddCommand(folders, "qvxFoldBtn", 305, "", Qt::Key_H);
  AddCommand(folders, "scrFoldBtn", 306, "", QKeySequence("Ctrl+9"));
  AddCommand(folders, "boardFoldBtn", 307, "", QKeySequence("Ctrl+8"));
  AddCommand(folders, "boardpresFoldBtn", 308, "", QKeySequence("Ctrl+7"));
  AddCommand(folders, "plugFoldBtn", 309, "", QKeySequence("Ctrl+6"));
  QMenu* irc = AddMenu(OptionsMnu, "IRCbtn", 267, "");
  AddCommand(irc, "IRCLastGameInfoBtn", 268, "", QKeySequence("Ctrl+L"));
  AddCommand(irc, "IRCNGameInfoBtn", 274, "", QKeySequence());
  AddCommand(irc, "IRCTimeRecordsInfoBtn", 347, "", QKeySequence());
  AddCommand(irc, "IRC3BVSRecordsInfoBtn", 348, "", QKeySequence());
  AddCommand(irc, "IRCAVGSInfoBtn", 349, "", QKeySequence());
  AddCommand(irc, "IRCTodayBEGInfoBtn", 350, "", QKeySequence());
  AddCommand(irc, "IRCTodayINTInfoBtn", 351, "", QKeySequence());
  AddCommand(irc, "IRCTodayEXPInfoBtn", 352, "", QKeySequence());
  irc->addSeparator();
  QMenu* format = AddMenu(irc, "ircoutputfrmtBtn", 353, "");
  for (auto [name, text] :
       {std::pair{"ircfrmtmircBtn", "mIRC"}, {"ircfrmtCGIBtn", "CGI"}, {"ircfrmtTXTBtn", "TXT"}})
    AddCommand(format, name, none, text, QKeySequence())->setCheckable(true);
  pluginbtn = AddMenu(OptionsMnu, "pluginbtn", 303, "");

  HelpMnu = AddMenu(nullptr, "HelpMnu", 249, "");
  AddCommand(HelpMnu, "IndexBtn", 250, "", QKeySequence("Ctrl+F1"));
  AddCommand(HelpMnu, "AboutBtn", 251, "", Qt::Key_F1);
  AddCommand(HelpMnu, "feedbackBtn", none, "Send Feedback", Qt::Key_E);
  AddCommand(HelpMnu, "communitySiteBtn", none, "Gridprowler Community Site", Qt::Key_Home);
  QMenu* community = AddMenu(HelpMnu, "CommunityBtn", 248, "");
  AddCommand(community, "authoritativeSiteBtn", none, "ENG Authoritative Gridprowler Site", QKeySequence());
  AddCommand(community, "guestbookforumBtn", none, "ENG Authoritative Gridprowler Guestbook", QKeySequence());
  AddCommand(community, "besteverPlayersBtn", none, "ENG Bestever Players", QKeySequence());
  AddCommand(community, "ENGActiveRanking1", none, "ENG Active Ranking", QKeySequence());
  AddCommand(community, "russianBesteverBtn", none, "RUS Russian Bestever Players", QKeySequence());

  ConnectCommand("NewBtn", [] { NewBtnClick(); });
  ConnectCommand("BeginnerBtn", [] { BeginnerBtnClick(); });
  ConnectCommand("IntermediateBtn", [] { IntermediateBtnClick(); });
  ConnectCommand("ExpertBtn", [] { ExpertBtnClick(); });
  ConnectCommand("ExitBtn", [this] { close(); });
  ConnectCommand("ShowCountersBtn", [this] {
    Options.doShowCounters = !Options.doShowCounters;
    if (Options.doShowCounters)
      ShowCountersWindow();
    else
      HideCountersWindow();
    Command("ShowCountersBtn")->setChecked(Options.doShowCounters);
  });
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

// The menu titles do not fit on one line of the client width (the menu bar
// would hide the last ones behind its extension button).
bool TMain::MenuBarWraps() const {
  return menuBar()->sizeHint().width() > layout_.clientWidth;
}

void TMain::ShortenMenuBar() {
  TMenuBarCaptions captions{PlainText(HelpMnu->title()), PlainText(GameMnu->title()),
                            PlainText(OptionsMnu->title())};
  auto apply = [this](const TMenuBarCaptions& c) {
    HelpMnu->setTitle(MenuText(c.help));
    GameMnu->setTitle(MenuText(c.game));
    OptionsMnu->setTitle(MenuText(c.options));
  };
  captions = ShortenMenuBarCaptions(captions, BoardMaxX, [&](const TMenuBarCaptions& c) {
    apply(c);
    return MenuBarWraps();
  });
  apply(captions);
  // The window keeps the whole client area below the menu bar, wrapped or not.
  setFixedSize(layout_.clientWidth, layout_.clientHeight + menuBar()->heightForWidth(layout_.clientWidth));
}

}  // namespace qv
