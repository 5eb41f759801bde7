/*
 * Builds the about box in a fixed order of steps, with the layout last because it places the
 * widgets the earlier steps create. FillAboutBox sets the texts and refills the memo from
 * AboutMemoLines, with the thanks list rotated from a random start. The window itself is the one
 * event filter for the logo, the two link labels and the memo. It swaps the logo pictures on press
 * and release, opens a link on release, and keeps the memo from taking clicks or keys. OK and Esc
 * lead out, and the frame's close is refused.
 */
#include "gui/about/FAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <array>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "counters/CountersWindow.h"
#include "gui/kit/AppIcon.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"

namespace qv {
namespace {

// The array's size is kThanksCount, so a new entry needs that constant raised as well;
// RotatedThanks reads the entries modulo that count.
constexpr std::array<const char*, kThanksCount> kThanks{"  the beta testers of the first release",
                                                        "  everyone who sent a replay",
                                                        "  the translators",
                                                        "  the record keepers",
                                                        "  the forum moderators",
                                                        "  the tournament hosts",
                                                        "  the board size collectors",
                                                        "  the counter formula authors",
                                                        "  the speed runners",
                                                        "  the blindfold players",
                                                        "  the bug reporters",
                                                        "  the artists of the pictures",
                                                        "  the hosts of the community site",
                                                        "  the keepers of the rankings",
                                                        "  the first hundred players",
                                                        "  the friends who lent their PCs",
                                                        "  the families who waited",
                                                        "  you, the reader"};

// Gives the label an object name and centres its text horizontally, the common look of every label
// in the box.
QLabel* Label(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignHCenter);
  return label;
}

// The parent is installed as the label's event filter, so TAbout::eventFilter sees the mouse
// release and opens the link; the pointing cursor and navy colour mark it as clickable.
QLabel* Link(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = Label(parent, name, text);
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet("color: navy");
  label->installEventFilter(parent);
  return label;
}

}  // namespace

// Because of the modulo, any start gives all kThanksCount entries exactly once. For example, start
// 16 gives the entries 16, 17, 0, 1 … 15, and start 34 gives the same order.
std::vector<std::string> RotatedThanks(uint32_t start) {
  std::vector<std::string> out;
  for (size_t i = 0; i < kThanksCount; ++i) out.emplace_back(kThanks[(start + i) % kThanksCount]);
  return out;
}

// The fixed header comes first, then the rotated thanks, then a blank line, the two site
// addresses, another blank line and a dashes line.
std::vector<std::string> AboutMemoLines(uint32_t start) {
  std::vector<std::string> lines{
      "to be edited...",
      "  This program is free to use and to pass on unchanged. It comes without any warranty.",
      "",
      "  It was written because the classic game deserved a version for those who play it fast and want "
      "to see every move again.",
      "  Also, Gridprowler Quorvex has a considered friendly human interface, multilanguage support, full "
      "statistics and advanced options that hastens a lot the game speed and makes the game process much "
      "happy.",
      "  --> Good Luck and Have Fun :)",
      "",
      "",
      "  Special Thanks to:",
      "  (in special order)",
      ""};
  for (std::string& t : RotatedThanks(start)) lines.push_back(std::move(t));
  for (const char* tail : {"", kCommunitySite, kToolSite, "", "-----"}) lines.emplace_back(tail);
  return lines;
}

// TToolWindow is given this widget as a reference. The steps run in order because LayOut needs
// every widget that the earlier steps create.
TAbout::TAbout() : TToolWindow(static_cast<QWidget&>(*this)) {
  SetUpWindow();
  BuildPictures();
  BuildTexts();
  BuildMemo();
  BuildButtons();
  LayOut();
  // A fixed-size box: the window manager offers no resizing, maximising or
  // minimising.
  setFixedSize(size().expandedTo(minimumSizeHint()));
}

// CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimise or
// maximise buttons. Always-on-top is read from the options once, here. The bound caption callback
// retitles the window whenever it is given new text.
void TAbout::SetUpWindow() {
  setObjectName("About");
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 (Options.doAlwaysOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget));
  setWindowTitle(QText(Caption(kCapAbout0021)));
  BindCaptions(TCaptionWindow::About).Add("About", kCapAbout0021, [this](const std::string& text) {
    setWindowTitle(QText(text));
  });
  resize(312, 453);
}

// The logo (its second picture shown while pressed), the picture and the badge.
void TAbout::BuildPictures() {
  // Only iml1 shows at first. Both logo labels send their events to this window, which swaps them
  // so that iml2, the pressed picture, shows while the mouse is down.
  iml1 = Label(this, "iml1");
  iml2 = Label(this, "iml2");
  iml1->setFixedSize(32, 32);
  iml2->setFixedSize(32, 32);
  iml1->setPixmap(QPixmap::fromImage(DrawAppIcon(32)));
  iml2->setPixmap(QPixmap::fromImage(DrawAppIcon(32, true)));
  iml2->hide();
  iml1->installEventFilter(this);
  iml2->installEventFilter(this);
  Image1 = Label(this, "Image1");
  Image1->setPixmap(QPixmap::fromImage(DrawAboutPicture()));
  Image1->setFixedSize(70, 96);
  Image2 = Label(this, "Image2");
  Image2->setPixmap(QPixmap::fromImage(DrawAboutBadge()));
  Image2->setFixedSize(24, 16);
}

void TAbout::BuildTexts() {
  lname = Label(this, "lname");
  lname->setStyleSheet("color: navy; font-weight: bold");
  lVer = Label(this, "lVer");
  lcop = Label(this, "lcop");
  lAuth = Label(this, "lAuth");
  llink = Link(this, "llink", kCommunitySite);
  llink->setToolTip(kCommunitySite);
  llink2 = Link(this, "llink2", kFeedbackMail);
}

// The memo is read-only and never takes focus. Mouse events reach its viewport and key events
// reach the memo itself, so both get this window as their filter.
void TAbout::BuildMemo() {
  m = new QPlainTextEdit(this);
  m->setObjectName("m");
  m->setReadOnly(true);
  m->setFocusPolicy(Qt::NoFocus);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setContextMenuPolicy(Qt::PreventContextMenu);
  m->viewport()->installEventFilter(this);
  m->installEventFilter(this);
}

// Button1 is the default button, so Enter clicks it. ExitBtn is an action on the window with the
// Escape shortcut, so Esc reaches ExitBtnClick.
void TAbout::BuildButtons() {
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  ExitBtn = new QAction(this);
  ExitBtn->setObjectName("ExitBtn");
  ExitBtn->setShortcut(Qt::Key_Escape);
  addAction(ExitBtn);
  connect(ExitBtn, &QAction::triggered, this, [this] { ExitBtnClick(); });
}

// The picture on the left, the name and version in the middle, the logo
// and the small picture at the top right; the credits and links below.
void TAbout::LayOut() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(Image1, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->addStretch();
  names->addWidget(lname);
  names->addWidget(lVer);
  names->addStretch();
  top->addLayout(names, 1);
  auto* logo = new QVBoxLayout;
  logo->addWidget(iml1);
  logo->addWidget(iml2);
  logo->addWidget(Image2, 0, Qt::AlignHCenter);
  logo->addStretch();
  top->addLayout(logo);
  layout->addLayout(top);
  // The four text rows sit under the top row. The memo's stretch of 1 gives it all the height left
  // over.
  for (QWidget* w : std::initializer_list<QWidget*>{lcop, lAuth, llink, llink2}) layout->addWidget(w);
  layout->addWidget(m, 1);
  layout->addWidget(Button1);
}

// Unbinding stops the caption callbacks, which capture this window, from being called after it is
// gone.
TAbout::~TAbout() {
  UnbindCaptions(TCaptionWindow::About);
}

// The texts are set again on each call. The start of the thanks list comes from
// Rng().Random(kThanksCount), and RotatedThanks reduces it modulo the count anyway.
void TAbout::FillAboutBox() {
  lVer->setText(kAboutVersion);
  lname->setText(kAboutProduct);
  lcop->setText("(c) the Gridprowler Quorvex authors");
  lAuth->setText("written by the Quorvex team");
  // The hint shows the link as it reads; the click hands over the encoded one.
  llink2->setToolTip(
      QUrl::fromPercentEncoding(QByteArray::fromStdString(FeedbackMailLink(Options.ReplayName))));
  llink->setToolTip(kCommunitySite);
  m->clear();
  const uint32_t start = Rng().Random(kThanksCount);
  for (const std::string& line : AboutMemoLines(start)) m->appendPlainText(QText(line));
  // The text opens at its beginning, not where the appending left it.
  m->moveCursor(QTextCursor::Start);
  // The scroll bar is also set to 0 so the view shows the first line.
  m->verticalScrollBar()->setValue(0);
}

void TAbout::ShowAboutBox() {
  ShowOverMainWindow(this, MainWindow());
}

// OK leaves the box through LeaveWithNewGame, which is handed this window.
void TAbout::Button1Click() {
  LeaveWithNewGame(*this);
}

// Esc only returns to the main window; no new game starts.
void TAbout::ExitBtnClick() {
  LeaveToMainWindow();
}

// The box is left only by OK or Esc.
void TAbout::closeEvent(QCloseEvent* event) {
  event->ignore();
}

// The check on m is needed because the logo labels get this filter in BuildPictures, before
// BuildMemo creates the memo.
bool TAbout::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // In the memo, presses, double clicks and context-menu requests are swallowed and focus moves to
  // OK, so no text can be selected. Key presses are swallowed and focus is cleared. Other memo
  // events go on, so painting and scrolling still work.
  if (m != nullptr && (watched == m || watched == m->viewport())) {
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::ContextMenu) {
      Button1->setFocus();
      return true;
    }
    if (type == QEvent::KeyPress) {
      if (QWidget* focused = focusWidget()) focused->clearFocus();
      return true;
    }
    return false;
  }
  // Press on iml1 shows the pressed picture. Release on iml1, or a press on the shown iml2, brings
  // the normal picture back.
  if (type == QEvent::MouseButtonPress && watched == iml1) {
    iml2->show();
    iml1->hide();
  } else if ((type == QEvent::MouseButtonRelease && watched == iml1) ||
             (type == QEvent::MouseButtonPress && watched == iml2)) {
    iml1->show();
    iml2->hide();
  } else if (type == QEvent::MouseButtonRelease && watched == llink) {
    Desktop().OpenUrl(kCommunitySite);  // failures are ignored
  } else if (type == QEvent::MouseButtonRelease && watched == llink2) {
    // The mail link is built from Options.ReplayName at the moment of the click, so it follows the
    // current name.
    Desktop().OpenUrl(FeedbackMailLink(Options.ReplayName));
  }
  // False lets each watched label handle the event as usual after the swap or link.
  return false;
}

}  // namespace qv
