#pragma once
// What the core asks of the main window. The window implements it; tests
// install a recording fake; with nothing installed every call does nothing.

#include <string>

namespace qv {

// Face pictures of the face button.
enum TFace : int { imf0 = 0, imf1 = 1, imf2 = 2, imf3 = 3, imf4 = 4, imf5 = 5 };

class IMainView {
 public:
  virtual ~IMainView() = default;
  virtual void PaintBoard() {}
  virtual void PaintChangedCells() {}
  virtual void PaintTimer() {}
  virtual void PaintMinesCounter() {}
  virtual void SetFace(TFace face) {}
  // A modal information box with the single button Yes; returns when it is closed.
  virtual void ShowInfo(const std::string& text) {}
  // A plain modal message box with the single button OK.
  virtual void ShowMessage(const std::string& text) {}
  virtual void ReloadInterface() {}
  virtual void DisableSaveCommands() {}
  virtual void EnableSaveCommands() {}
  virtual void SetCaption(const std::string& text) {}
  // The playback bar and the playback cursor image.
  virtual void HideProgressBar() {}
  virtual void HidePlaybackCursor() {}
  // Clears the board image to its empty 480 x 480 picture.
  virtual void ClearBoardImage() {}
  // Applies doAlwaysOnTop to every window and places them again.
  virtual void ApplyAlwaysOnTop() {}
};

// The installed main view, or one that does nothing.
IMainView& MainView();
void SetMainView(IMainView* view);

}  // namespace qv
