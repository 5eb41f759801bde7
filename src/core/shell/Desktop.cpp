#include "shell/Desktop.h"

#include <array>
#include <utility>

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

constexpr std::array<std::pair<std::string_view, const char*>, 6> kCommunityPages{{
    {"communitySiteBtn", kCommunitySite},
    {"authoritativeSiteBtn", "https://quorvex.example.org/guide/"},
    {"guestbookforumBtn", "https://quorvex.example.org/guestbook/"},
    {"besteverPlayersBtn", "https://quorvex.example.org/rankings/bestever/"},
    {"ENGActiveRanking1", "https://quorvex.example.org/rankings/active/"},
    {"russianBesteverBtn", "https://quorvex.example.org/ru/rankings/bestever/"},
}};

constexpr std::array<std::pair<std::string_view, const char*>, 5> kFolders{{
    {"qvxFoldBtn", ""},
    {"scrFoldBtn", "screenshots"},
    {"boardFoldBtn", "boards"},
    {"boardpresFoldBtn", "board_presets"},
    {"plugFoldBtn", "plugins"},
}};

// Every byte but the unreserved characters of an address as %XX.
std::string PercentEncoded(std::string_view text) {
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

std::optional<std::string> CommunityAddress(std::string_view command) {
  for (const auto& [name, address] : kCommunityPages)
    if (name == command) return address;
  return std::nullopt;
}

std::string FeedbackMailLink(const std::string& player) {
  const std::string subject = std::string(kMailProduct) + " " + kMailVersion + " feedback by " + player;
  return std::string("mailto:") + kFeedbackMail + "?subject=" + PercentEncoded(subject);
}

std::optional<fs::path> ProgramSubfolder(std::string_view command) {
  for (const auto& [name, sub] : kFolders)
    if (name == command) return *sub ? fs::path(Options.LastPath) / sub : fs::path(Options.LastPath);
  return std::nullopt;
}

fs::path HelpPagePath() {
  return ShippedDataFolder / "help" / kHelpPageName;
}

std::string HelpPageNotFoundMessage() {
  return std::string("File \"") + kHelpPageName + "\" not found";
}

void OpenFolderCommand(std::string_view command) {
  const std::optional<fs::path> folder = ProgramSubfolder(command);
  std::error_code ec;
  if (!folder || Options.LastPath.empty() || !fs::is_directory(*folder, ec) ||
      !Desktop().OpenLocalFile(*folder))
    ReportFolderFailure();
}

bool IndexBtnClick() {
  GameFlow().StopGame();
  const fs::path page = HelpPagePath();
  std::error_code ec;
  if (ShippedDataFolder.empty() || !fs::is_regular_file(page, ec)) {
    ShowInfo(HelpPageNotFoundMessage());
    return false;
  }
  return Desktop().OpenLocalFile(page);
}

void feedbackBtnClick() {
  Desktop().OpenUrl(FeedbackMailLink(Options.ReplayName));
}

void CommunityCommand(std::string_view command) {
  GameFlow().StopGame();
  if (const std::optional<std::string> address = CommunityAddress(command)) Desktop().OpenUrl(*address);
}

}  // namespace qv
