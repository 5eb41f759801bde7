#pragma once
// The two ends of a game: the loss (a mine opened, or the clock's limit) and
// the win (every safe cell open), with the saves, the history, the records
// and the chat texts that follow them.

#include <cstdint>
#include <string>

namespace qv {

// What the new-record dialog is opened with.
struct TNewRecordOffer {
  std::string title;           // "new NF-style high score" or "new high score"
  std::string congratulation;  // a line break and one of the four congratulation texts
  std::string name;            // the level's record holder, the name field's start value
};

// The new-record dialog, which lives outside the engine and may not exist
// yet: the window group that owns it installs it. With nothing installed a
// record opens nothing.
class INewRecordDialog {
 public:
  virtual ~INewRecordDialog() = default;
  virtual void ShowNewRecordDialog(const TNewRecordOffer& offer) {}
};

INewRecordDialog& NewRecordDialog();
void SetNewRecordDialog(INewRecordDialog* dialog);

// The player's replay save rules, run after each game that may be saved. The
// program installs the real ones (SaveRulesAutomation); with nothing
// installed no rule runs, so the flows write no replay of their own.
class IReplaySaveAutomation {
 public:
  virtual ~IReplaySaveAutomation() = default;
  virtual void Run() {}
};

void SetReplaySaveAutomation(IReplaySaveAutomation* automation);
// The save rules of replay/SaveRules.
IReplaySaveAutomation& SaveRulesAutomation();

// The loss flow for the mine opened at (x, y); (0, 0) for the time-out.
void GameLost(uint8_t x, uint8_t y);
// The win flow; returns at once unless the board is won.
void GameWon();

}  // namespace qv
