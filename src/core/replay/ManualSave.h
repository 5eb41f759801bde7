#pragma once
// Saving the replay of the game just played by hand (Save replay), and the
// file and text dialogs the hand-driven save, load and export commands ask.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace qv {

// What a file dialog opens with.
struct TFileDialogRequest {
  std::filesystem::path folder;    // the folder it opens in
  std::filesystem::path fileName;  // the proposed file (empty: none)
  // Pairs of description and patterns separated by "|", patterns by ";":
  // "Text File (TXT)|*.TXT|Any File|*.*".
  std::string filter;
  std::string defaultExtension;  // without the dot
};

// The dialogs of the main window. Without a window they are all cancelled.
class IFileDialogs {
 public:
  virtual ~IFileDialogs() = default;
  // The chosen file to write (the dialog asks before replacing a file and
  // requires an existing folder); nothing when cancelled.
  virtual std::optional<std::filesystem::path> SaveFileName(const TFileDialogRequest& request) { return {}; }
  // The chosen file to read; nothing when cancelled.
  virtual std::optional<std::filesystem::path> OpenFileName(const TFileDialogRequest& request) { return {}; }
  // A line of text; nothing when cancelled.
  virtual std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                               const std::string& defaultText) {
    return {};
  }
};

// The name a hand-driven save proposes in the program folder: the expanded
// ReplayFileName template, "#" in front when the board's 3BV was not all
// done, the first free "_(NNN)" when the name is taken.
std::filesystem::path ProposedSaveName(const std::string& extension);

enum class TManualSaveResult : uint8_t { NotAllowed, Cancelled, Saved, Failed };

// Save replay: nothing for a game that may not be saved, before the game
// starts, during the playback of a replay file, or once the game has been
// saved by hand; else the save dialog and SaveReplay to the chosen file.
// Saved and Failed both end the command for this game: the counters
// window's item is disabled here, the main menu's by the caller.
TManualSaveResult SaveReplayByHand(IFileDialogs& dialogs);

}  // namespace qv
