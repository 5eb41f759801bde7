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

// Calls into parts of the program that live outside the engine and may not
// exist yet (the user's save rules, the new-record dialog, the playback bar).
// With nothing installed they do nothing.
class IGameEndHooks {
 public:
  virtual ~IGameEndHooks() = default;
  virtual void RunReplaySaveAutomation() {}
  virtual void ShowNewRecordDialog(const TNewRecordOffer& offer) {}
  virtual void SetProgressLabel(const std::string& text) {}
};

IGameEndHooks& GameEndHooks();
void SetGameEndHooks(IGameEndHooks* hooks);

// The loss flow for the mine opened at (x, y); (0, 0) for the time-out.
void GameLost(uint8_t x, uint8_t y);
// The win flow; returns at once unless the board is won.
void GameWon();

}  // namespace qv
