#pragma once
// Hand-overs to the desktop: the program's folders to the file manager, the
// help page to the browser, web pages and the feedback mail. The window
// layer installs the real desktop; tests install a recording one; with
// nothing installed every hand-over fails.

#include <cstdint>
#include <filesystem>
#include <string>

namespace qv {

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  // A web or mail address to the desktop's browser or mail program; false
  // when the desktop refused it.
  virtual bool OpenUrl(const std::string& url) { return false; }
  // A local file or folder to the program the desktop opens it with.
  virtual bool OpenLocalFile(const std::filesystem::path& path) { return false; }
};

IDesktop& Desktop();
void SetDesktop(IDesktop* desktop);

// The project's own addresses.
inline constexpr const char* kCommunitySite = "https://quorvex.example.org/";
inline constexpr const char* kFeedbackMail = "feedback@quorvex.example.org";

// The web pages of the Help menu's community commands.
enum class TCommunityPage : uint8_t {
  CommunitySite,
  AuthoritativeSite,
  Guestbook,
  BesteverPlayers,
  ActiveRanking,
  RussianBestever
};
const char* CommunityAddress(TCommunityPage page);

// The feedback mail link; its subject names the product, the version and
// the player, percent-encoded so that any player name stays in the subject.
std::string FeedbackMailLink(const std::string& player);

// The folders of the Open Folder menu: the program folder and its subfolders.
enum class TProgramFolder : uint8_t { Program, Screenshots, Boards, BoardPresets, Plugins };
std::filesystem::path ProgramSubfolder(TProgramFolder folder);

// The help page: "help/index.html" in the folder of the shipped files.
inline constexpr const char* kHelpPageName = "index.html";
std::filesystem::path HelpPagePath();
// The box shown when the help page is missing.
std::string HelpPageNotFoundMessage();

// An Open Folder command: the folder goes to the file manager; it is not
// created when missing. A missing folder or a refused hand-over logs
// "#error: Cannot load folder" and shows the plain box "Error: Cannot load
// folder" (caption text).
void OpenFolderCommand(TProgramFolder folder);
// Index: stops the game; a missing help page shows the not-found box,
// otherwise the page goes to the desktop. True when it was handed over
// (the main window then minimises itself).
bool IndexBtnClick();
// Send Feedback: the mail link to the desktop; the game goes on.
void feedbackBtnClick();
// A community command: stops the game and opens its page. Failures are
// ignored.
void CommunityCommand(TCommunityPage page);

}  // namespace qv
