#pragma once
// The pages that hold only their fields and a note or two: Cheat Mode,
// Automation, Multiplayer and Mouse Chart.

#include "gui/preferences/PreferencesPage.h"

namespace qv {

// The cheat aids and the board conditions of generation.
class TCheatModePage : public TPreferencesPage {
 public:
  TCheatModePage(TPreferencesHost& host, QWidget* parent);

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
};

// The three replay save conditions.
class TAutomationPage : public TPreferencesPage {
 public:
  TAutomationPage(TPreferencesHost& host, QWidget* parent);

 protected:
  void BuildExtras(QVBoxLayout& layout) override;
};

// A warning above the chat switch.
class TMultiplayerPage : public TPreferencesPage {
 public:
  TMultiplayerPage(TPreferencesHost& host, QWidget* parent);

 protected:
  void BuildHead(QVBoxLayout& layout) override;
};

// The replay mouse chart's switches and colours.
class TMouseChartPage : public TPreferencesPage {
 public:
  TMouseChartPage(TPreferencesHost& host, QWidget* parent);
};

}  // namespace qv
