/*
 * Builds and runs the local high scores window: a grid of header, level and value labels above a
 * row of Reset, Reload and OK buttons, plus an Exit menu action bound to Escape. The constructor
 * builds the table before the buttons and registers the window as the high scores view. It then
 * binds the captions, whose last step refits the window to its texts; the destructor undoes both
 * registrations. ShowHighScores copies a three-level table into the value labels and refits. The
 * buttons pass their work to free functions such as HighScoresOkBtnClick and ResetHighScores, and
 * show and hide events keep LocalHighScoresShown in step with visibility.
 */
#include "gui/history/Flocal_high_scores.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "base/CaptionBindings.h"
#include "base/FCap.h"
#include "base/Options.h"
#include "base/Screen.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/Pictures.h"
#include "gui/kit/QtText.h"
#include "gui/kit/TextFit.h"
#include "gui/kit/WindowPlacement.h"
#include "shell/DebugCommands.h"

namespace qv {
namespace {

// The room between the texts of neighbouring columns.
constexpr int kColumnGap = 12;
// The window's designed client size, its smallest.
constexpr QSize kDesignedSize(433, 144);

// Object names of the value labels, one row per level and one column per value, in the same
// [row][column] order as values, so BuildTable can name values[r][c] from kValueNames[r][c].
const char* const kValueNames[3][4] = {{"lBegTime", "lBegJump", "lBeg3bvs", "lBegName"},
                                       {"lIntTime", "lIntJump", "lInt3bvs", "lIntName"},
                                       {"lExpTime", "lExpJump", "lExp3bvs", "lExpName"}};

// A centred child label with the given object name; its text comes later from the captions or from
// ShowHighScores.
QLabel* NamedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A sunken frame of the given shape; BuildTable uses horizontal lines to separate the level rows.
QFrame* Bevel(QWidget* parent, QFrame::Shape shape) {
  auto* bevel = new QFrame(parent);
  bevel->setFrameShape(shape);
  bevel->setFrameShadow(QFrame::Sunken);
  return bevel;
}

}  // namespace

// BuildTable and BuildButtons reach the vertical layout through central->layout(), so it must be
// installed on central before they run. BindWindowCaptions captures header_, rows_, ResetBtn and
// ReloadBtn, so it must come after both.
TLocal_High_Scores::TLocal_High_Scores()
    : QMainWindow(nullptr, Qt::Tool), TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("Local_High_Scores");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  BuildTable(central);
  BuildButtons(central);
  setCentralWidget(central);
  // Escape works anywhere in this window because of WindowShortcut, and adding the action to the
  // window keeps it live. ExitBtnClick only clicks OK, so Escape, Exit and OK all end in
  // OkBtnClick.
  ExitBtn = menuBar()->addAction(QStringLiteral("Exit"));
  ExitBtn->setObjectName("ExitBtn");
  ExitBtn->setShortcut(QKeySequence(Qt::Key_Escape));
  ExitBtn->setShortcutContext(Qt::WindowShortcut);
  addAction(ExitBtn);
  connect(ExitBtn, &QAction::triggered, this, &TLocal_High_Scores::ExitBtnClick);
  layout->setContentsMargins(6, 6, 6, 6);
  setMinimumSize(kDesignedSize);
  // Stay-on-top is read from Options only here, at creation.
  if (Options.doAlwaysOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
  SetHighScoresView(this);
  BindWindowCaptions();
  ApplyCaptions(TCaptionWindow::LocalHighScores);
}

TLocal_High_Scores::~TLocal_High_Scores() {
  UnbindCaptions(TCaptionWindow::LocalHighScores);
  SetHighScoresView(nullptr);
  LocalHighScoresShown = false;
}

// Row 0 holds the logo in column 0 and the five headers in columns 1 to 5. Level r takes two grid
// rows: a bevel across all six columns at row 1+2r, then its name and its four values at row 2+2r.
// For example, r=2 puts the bevel at row 5 and the labels at row 6. Column 5, the name column,
// takes all spare width.
void TLocal_High_Scores::BuildTable(QWidget* central) {
  auto* grid = new QGridLayout();
  // Columns of centred numbers stay apart by a clear gap, rows close together.
  grid->setHorizontalSpacing(kColumnGap);
  grid->setVerticalSpacing(2);
  imLogo = new QLabel(central);
  imLogo->setObjectName("imLogo");
  imLogo->setPixmap(QPixmap::fromImage(FacePicture(imf0)));
  grid->addWidget(imLogo, 0, 0, Qt::AlignCenter);
  const char* const headers[5] = {"lmode", "lTime", "lJump", "l3bvs", "lName"};
  for (int c = 0; c < 5; ++c) {
    header_[c] = NamedLabel(central, headers[c]);
    grid->addWidget(header_[c], 0, 1 + c);
  }
  const char* const rows[3] = {"lbeg", "lInt", "lExp"};
  for (int r = 0; r < 3; ++r) {
    grid->addWidget(Bevel(central, QFrame::HLine), 1 + 2 * r, 0, 1, 6);
    rows_[r] = NamedLabel(central, rows[r]);
    grid->addWidget(rows_[r], 2 + 2 * r, 1);
    for (int c = 0; c < 4; ++c) {
      values[r][c] = NamedLabel(central, kValueNames[r][c]);
      grid->addWidget(values[r][c], 2 + 2 * r, 2 + c);
    }
  }
  grid->setColumnStretch(5, 1);
  // Relies on the constructor having given central a QVBoxLayout; BuildButtons adds its row to the
  // same layout afterwards, below the grid.
  static_cast<QVBoxLayout*>(central->layout())->addLayout(grid);
}

// Reset sits on the left and a stretch pushes Reload and OK to the right. Each button gets its
// object name and has clicked connected to the given member slot. OK gets its fixed text here,
// because no caption is bound to it.
void TLocal_High_Scores::BuildButtons(QWidget* central) {
  auto* row = new QHBoxLayout();
  const auto button = [&](const char* name, void (TLocal_High_Scores::*slot)()) {
    auto* b = new QPushButton(central);
    b->setObjectName(name);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  ResetBtn = button("ResetBtn", &TLocal_High_Scores::ResetBtnClick);
  ReloadBtn = button("ReloadBtn", &TLocal_High_Scores::ReloadBtnClick);
  OkBtn = button("OkBtn", &TLocal_High_Scores::OkBtnClick);
  OkBtn->setText(QStringLiteral("OK"));
  OkBtn->setDefault(true);
  OkBtn->setAutoDefault(true);
  row->addWidget(ResetBtn);
  row->addStretch(1);
  row->addWidget(ReloadBtn);
  row->addWidget(OkBtn);
  static_cast<QVBoxLayout*>(central->layout())->addLayout(row);
}

// Each Add ties a caption key and id to a setter that writes the translated text into one widget
// through a captured pointer, so the widgets must already exist. The fit step is added last, after
// the caption setters, so the window grows to the new texts.
void TLocal_High_Scores::BindWindowCaptions() {
  const auto textOf = [](QLabel* label) {
    return [label](const std::string& text) { label->setText(QText(text)); };
  };
  const auto buttonOf = [](QPushButton* b) {
    return [b](const std::string& text) { b->setText(QText(text)); };
  };
  BindCaptions(TCaptionWindow::LocalHighScores)
      .Add("Local_High_Scores", kCapLocalHighScores0109,
           [this](const std::string& text) { setWindowTitle(QText(text)); })
      .Add("lmode", kCapMode0111, textOf(header_[0]))
      .Add("lbeg", kCapBeginner0112, textOf(rows_[0]))
      .Add("lInt", kCapIntermediate0113, textOf(rows_[1]))
      .Add("lExp", kCapExpert0114, textOf(rows_[2]))
      .Add("lTime", kCapTime0115, textOf(header_[1]))
      .Add("lJump", kCapJump, textOf(header_[2]))
      .Add("l3bvs", kCap3BVS0330, textOf(header_[3]))
      .Add("lName", kCapPlayerName, textOf(header_[4]))
      .Add("ResetBtn", kCapReset, buttonOf(ResetBtn))
      .Add("ReloadBtn", kCapReload, buttonOf(ReloadBtn))
      .Then("fit to texts", [this] { FitToTexts(); });
}

// The base is called first so MainWindow() returns the new window. The logo becomes the icon's
// 32x32 pixmap only when there is a non-null icon; otherwise the face picture stays.
void TLocal_High_Scores::SetMainWindow(QWidget* mainWindow) {
  TToolWindow::SetMainWindow(mainWindow);
  if (mainWindow != nullptr && !mainWindow->windowIcon().isNull())
    imLogo->setPixmap(mainWindow->windowIcon().pixmap(32, 32));
}

// Level r fills values[r] in the order time, jump, rate, name. The window is then refitted, since
// longer names or times can need more width than the designed size.
void TLocal_High_Scores::ShowHighScores(const THighScoreTable& table) {
  for (int r = 0; r < 3; ++r) {
    const TLevelHighScore& level = table[r];
    const std::string* texts[4] = {&level.time, &level.jump, &level.rate, &level.name};
    for (int c = 0; c < 4; ++c) values[r][c]->setText(QText(*texts[c]));
  }
  FitToTexts();
}

void TLocal_High_Scores::FitToTexts() {
  FitWindowToTexts(*this, kDesignedSize, false);
}

void TLocal_High_Scores::Open() {
  HighScoresBtnClick(*this);
}

// The focus goes to OK so that Enter acts on it at once.
void TLocal_High_Scores::ShowHighScoresWindow() {
  ShowOverMainWindow(this, MainWindow());
  OkBtn->setFocus();
}

void TLocal_High_Scores::OkBtnClick() {
  HighScoresOkBtnClick(*this);
}

void TLocal_High_Scores::ExitBtnClick() {
  OkBtn->click();
}

// The focus moves to OK before any question, so it is there once the box closes. Nothing is asked
// when the scores are already empty, and they are reset only on Yes.
void TLocal_High_Scores::ResetBtnClick() {
  OkBtn->setFocus();
  if (HighScoresEmpty()) return;
  if (AskYesNo(this, windowTitle(), QText(Caption(kCapAreYouSureYouWant0110)))) ResetHighScores();
}

// Unlike Reset, this asks even when the scores are empty.
void TLocal_High_Scores::ReloadBtnClick() {
  OkBtn->setFocus();
  if (AskYesNo(this, windowTitle(), QText(Caption(kCapAreYouSureYouWant0302)))) ReloadHighScoresFromHistory();
}

void TLocal_High_Scores::closeEvent(QCloseEvent* event) {
  // The close box: the counters window is left as it is.
  ShowMainWindow();
  // Hidden rather than destroyed, so the same window is shown again later; this path does not go
  // through OkBtnClick.
  hide();
  event->accept();
}

void TLocal_High_Scores::showEvent(QShowEvent* event) {
  LocalHighScoresShown = true;
  QMainWindow::showEvent(event);
}

void TLocal_High_Scores::hideEvent(QHideEvent* event) {
  LocalHighScoresShown = false;
  QMainWindow::hideEvent(event);
}

}  // namespace qv

// Generated meta-object code of the header (named here so that it is built
// even when the header was added after the build folder was set up).
#include "moc_Flocal_high_scores.cpp"
