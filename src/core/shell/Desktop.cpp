/*
 * Builds the addresses, the feedback mail link and the folder paths that the Help and Open Folder
 * commands hand to the desktop, and runs those commands. Every hand-over goes through Desktop(),
 * which returns whatever SetDesktop last installed in the seam. Index and the community commands
 * stop the game through GameFlow before anything is opened. Folders and the help page are checked
 * on disk first, so a missing target gets a message instead of a call the desktop would refuse.
 */
#include "shell/Desktop.h"

#include <array>
#include <string_view>

#include "base/DateTime.h"
#include "base/DebugProtocol.h"
#include "base/FCap.h"
#include "base/MainView.h"
#include "base/Options.h"
#include "base/Seams.h"
#include "engine/GameFlow.h"
#include "shell/StartUp.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TSeam<IDesktop> g_desktop("Desktop");

constexpr const char* kMailProduct = "Gridprowler Quorvex";
constexpr const char* kMailVersion = "version 0.43 demo";

// By TCommunityPage.
constexpr std::array<const char*, 6> kCommunityPages{
    kCommunitySite,
    "https://quorvex.example.org/guide/",
    "https://quorvex.example.org/guestbook/",
    "https://quorvex.example.org/rankings/bestever/",
    "https://quorvex.example.org/rankings/active/",
    "https://quorvex.example.org/ru/rankings/bestever/",
};

// By TProgramFolder; the program folder itself first.
constexpr std::array<const char*, 5> kFolders{"", "screenshots", "boards", "board_presets", "plugins"};

// Every byte but the unreserved characters of an address as %XX.
std::string PercentEncoded(std::string_view text) {
  // Indexed by one nibble of the byte: the high nibble comes first, then the low one.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += ch;
    } else {
      out += '%';
      // A space (0x20) becomes "%20" and '@' (0x40) becomes "%40". A byte above 0x7F is also
      // encoded, so a UTF-8 player name turns into one %XX per byte.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

void ReportFolderFailure() {
  DebugLog("#error: " + Caption(kCapCannotLoadFolder));
  MainView().ShowMessage("Error: " + Caption(kCapCannotLoadFolder));
}

}  // namespace

IDesktop& Desktop() {
  return g_desktop.Get();
}

void SetDesktop(IDesktop* desktop) {
  g_desktop.Install(desktop);
}

const char* CommunityAddress(TCommunityPage page) {
  // The array's order must follow TCommunityPage. A value outside its six entries makes at() throw
  // std::out_of_range.
  return kCommunityPages.at(static_cast<size_t>(page));
}

std::string FeedbackMailLink(const std::string& player) {
  const std::string subject = std::string(kMailProduct) + " " + kMailVersion + " feedback by " + player;
  return std::string("mailto:") + kFeedbackMail + "?subject=" + PercentEncoded(subject);
}

fs::path ProgramSubfolder(TProgramFolder folder) {
  const char* sub = kFolders.at(static_cast<size_t>(folder));
  // Program has an empty entry, so it maps to LastPath itself rather than LastPath with an empty
  // part appended; Boards gives LastPath/"boards".
  return *sub ? fs::path(Options.LastPath) / sub : fs::path(Options.LastPath);
}

fs::path HelpPagePath() {
  return ShippedDataFolder / "help" / kHelpPageName;
}

std::string HelpPageNotFoundMessage() {
  return std::string("File \"") + kHelpPageName + "\" not found";
}

void OpenFolderCommand(TProgramFolder folder) {
  const fs::path path = ProgramSubfolder(folder);
  std::error_code ec;
  // The empty LastPath is tested first because ProgramSubfolder would otherwise give a relative
  // path such as "boards", resolved against the working directory. The error_code overload keeps
  // is_directory from throwing. The desktop is asked only when the folder exists.
  if (Options.LastPath.empty() || !fs::is_directory(path, ec) || !Desktop().OpenLocalFile(path))
    ReportFolderFailure();
}

bool IndexBtnClick() {
  // The game stops even when the help page then turns out to be missing.
  GameFlow().StopGame();
  const fs::path page = HelpPagePath();
  std::error_code ec;
  // An empty ShippedDataFolder would make the path the relative "help/index.html", so it counts as
  // not found.
  if (ShippedDataFolder.empty() || !fs::is_regular_file(page, ec)) {
    ShowInfo(HelpPageNotFoundMessage());
    return false;
  }
  return Desktop().OpenLocalFile(page);
}

void feedbackBtnClick() {
  // The player named in the subject is the stored replay name.
  Desktop().OpenUrl(FeedbackMailLink(Options.ReplayName));
}

void CommunityCommand(TCommunityPage page) {
  GameFlow().StopGame();
  Desktop().OpenUrl(CommunityAddress(page));
}

}  // namespace qv
