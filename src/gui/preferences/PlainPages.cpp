// The pages without tools of their own: their fields and their notes.
#include "gui/preferences/PlainPages.h"

#include <QLabel>
#include <QVBoxLayout>

#include "base/CaptionKeys.h"
#include "base/FCap.h"

namespace qv {
namespace {

// The note of the "!!!" button.
std::string CheatModeNote() {
  // AddNoteButton calls this function inside its click handler, so the caption is looked up at
  // each press, not once when the page is built.
  return Caption(kCapYouCouldNotSaveReplay);
}

}  // namespace

TCheatModePage::TCheatModePage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::CheatMode, host, parent) {}

void TCheatModePage::BuildExtras(QVBoxLayout& layout) {
  // After the page's fields comes a row holding only a "!!!" button at its right; the host can
  // find it by the name "sb3".
  AddNoteRow(layout, "sb3", CheatModeNote);
}

TAutomationPage::TAutomationPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::Automation, host, parent) {}

void TAutomationPage::BuildExtras(QVBoxLayout& layout) {
  AddNoteRow(layout, "sb4", SaveRulesNote);
}

TMultiplayerPage::TMultiplayerPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::Multiplayer, host, parent) {}

void TMultiplayerPage::BuildHead(QVBoxLayout& layout) {
  // With an empty fixed text, this label shows its key's caption. "Label10" passes -1, so it shows
  // its fixed text and, having no key, is never rebound by BindCaptions.
  layout.addWidget(AddLabel("lmultwarn", kCapCheckTheseOptionsOnYour, {}));
  layout.addWidget(AddLabel("Label10", -1, "NOTE: up to 4 players MPlayer coming soon :)"));
}

// This page overrides nothing, so the base class builds its title and fields from the layout
// table.
TMouseChartPage::TMouseChartPage(TPreferencesHost& host, QWidget* parent)
    : TPreferencesPage(TOptionsPage::MouseChart, host, parent) {}

}  // namespace qv
