#include "gui/history/Flhs_gain.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

#include "base/DebugProtocol.h"
#include "base/Screen.h"
#include "gui/kit/QtText.h"
#include "gui/kit/WindowPlacement.h"
#include "history/HighScores.h"
#include "shell/DebugCommands.h"

namespace qv {
namespace {
const QSize kSmallest(201, 121);
}  // namespace

Tlhs_gain::Tlhs_gain()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint | AlwaysOnTopFlag()),
      TToolWindow(static_cast<QWidget&>(*this)) {
  setObjectName("lhs_gain");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 4, 8, 8);
  layout->setSpacing(4);

  // A label shows the message: it never takes the focus, a click or a key.
  txt = new QLabel(this);
  txt->setObjectName("txt");
  txt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  txt->setWordWrap(true);
  txt->setFocusPolicy(Qt::NoFocus);
  txt->setContextMenuPolicy(Qt::PreventContextMenu);
  txt->setTextInteractionFlags(Qt::NoTextInteraction);
  txt->setMinimumSize(185, 54);
  layout->addWidget(txt, 1);

  edName = new QLineEdit(this);
  edName->setObjectName("edName");
  edName->setMaxLength(static_cast<int>(kRecordNameMaxChars));
  layout->addWidget(edName);

  okBtn = new QPushButton(QStringLiteral("8-)"), this);
  okBtn->setObjectName("okBtn");
  okBtn->setDefault(true);
  layout->addWidget(okBtn, 0, Qt::AlignHCenter);

  connect(okBtn, &QPushButton::clicked, this, &Tlhs_gain::okBtnClick);
  connect(edName, &QLineEdit::returnPressed, okBtn, &QPushButton::click);
  setFixedSize(kSmallest);
}

Tlhs_gain::~Tlhs_gain() {
  if (pending_) ClearPendingRecord();
}

void Tlhs_gain::ShowNewRecordDialog(const TNewRecordOffer& offer) {
  QString message = QText(offer.congratulation);
  message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  txt->setText(message);
  setWindowTitle(QText(offer.title));
  edName->setText(QText(offer.name));
  // A fixed-size dialog (no resizing, maximising or minimising) that fits
  // the message it shows.
  setFixedSize(kSmallest.expandedTo(sizeHint()));
  pending_ = true;
  SetPendingRecord([this] { okBtnClick(); });
  Place();
  show();
  raise();
  activateWindow();
  edName->setFocus();
  edName->selectAll();
  DisableMainWindow();
}

void Tlhs_gain::Place() {
  if (MainWindow() == nullptr) return;
  PlaceOver(this, MainWindow());
}

void Tlhs_gain::okBtnClick() {
  if (!pending_) return;
  pending_ = false;
  NewRecordConfirmed(StdText(edName->text()), *this, highScores_.data());
}

void Tlhs_gain::closeEvent(QCloseEvent* event) {
  // Closing is confirming.
  okBtnClick();
  event->accept();
}

}  // namespace qv

// Generated meta-object code of the header (named here so that it is built
// even when the header was added after the build folder was set up).
#include "moc_Flhs_gain.cpp"
