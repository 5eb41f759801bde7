/*
 * Wires main-window commands to desktop actions: each folder and community command passes its own
 * object name to a shared handler, Index minimises the main window when IndexBtnClick returns
 * true, and Send Feedback calls its handler directly.
 */
#include "gui/main/DesktopCommands.h"

#include <string>

#include "gui/main/FMain.h"
#include "shell/Desktop.h"

namespace qv {

void InstallDesktopCommands(TMain& main) {
  for (const char* name : {"qvxFoldBtn", "scrFoldBtn", "boardFoldBtn", "boardpresFoldBtn", "plugFoldBtn"})
    main.ConnectCommand(name, [command = std::string(name)] { OpenFolderCommand(command); });
  main.ConnectCommand("IndexBtn", [&main] {
    if (IndexBtnClick()) main.showMinimized();
  });
  main.ConnectCommand("feedbackBtn", [] { feedbackBtnClick(); });
  for (const char* name : {"communitySiteBtn", "authoritativeSiteBtn", "guestbookforumBtn",
                           "besteverPlayersBtn", "ENGActiveRanking1", "russianBesteverBtn"})
    main.ConnectCommand(name, [command = std::string(name)] { CommunityCommand(command); });
}

}  // namespace qv
