/*
 * Adapts the main window to the file-dialog and board-picture interfaces that the replay saving
 * and board export routines use. A dialog request becomes a TFileChoice, is shown through
 * Dialogs(), and the chosen name comes back as a filesystem path. The board picture is read from
 * the canvas image. Each command passes the one TReplaySaving to its routine, and the save command
 * disables its own menu entry after a save or a failed one.
 */
#include "gui/replay/ReplaySaving.h"

#include <QAction>
#include <QImage>
#include <QObject>

#include "counters/CountersWindow.h"
#include "flows/LoadBoard.h"
#include "gui/kit/BoardCanvas.h"
#include "gui/kit/Dialogs.h"
#include "gui/kit/InputBox.h"
#include "gui/kit/QtText.h"
#include "gui/main/MainWindow.h"
#include "replay/BoardFile.h"

namespace fs = std::filesystem;

namespace qv {

// The main window's dialogs and board picture, owned by the main window.
class TReplaySaving : public QObject, public IFileDialogs, public IBoardPicture {
 public:
  // Parenting to the main window's QObject makes Qt delete this object with the window.
  explicit TReplaySaving(IMainWindow& main) : QObject(&main.Window()), main_(main) {}
  IMainWindow& Main() const { return main_; }

  // The folder must exist; replacing a file is asked.
  std::optional<fs::path> SaveFileName(const TFileDialogRequest& request) override {
    // A cancelled dialog gives nullopt through Chosen.
    return Chosen(Dialogs().ChooseSaveFile(Choice(request)));
  }

  std::optional<fs::path> OpenFileName(const TFileDialogRequest& request) override {
    return Chosen(Dialogs().ChooseOpenFile(Choice(request)));
  }

  std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                       const std::string& defaultText) override {
    return InputBox(&main_.Window(), caption, prompt, defaultText);
  }

  TBoardPixels BoardPixels(int width, int height) override {
    TBoardPixels pixels;
    const QImage& image = main_.Board().Image();
    // When the image is smaller than asked, the pixels are returned untouched rather than cropped.
    if (image.width() < width || image.height() < height) return pixels;
    // Only the top-left width x height region is taken, converted so each scanline reads as QRgb.
    const QImage copy = image.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
      // The mask drops the alpha byte and keeps 0xRRGGBB; pixel (x, y) lands at index y * width +
      // x.
      for (int x = 0; x < width; ++x) pixels.rgb.push_back(line[x] & 0xFFFFFFu);
    }
    return pixels;
  }

 private:
  TFileChoice Choice(const TFileDialogRequest& request) const {
    return {.owner = &main_.Window(),
            .folder = PathText(request.folder),
            .fileName = request.fileName.empty() ? QString() : PathText(request.fileName),
            .filter = QText(request.filter),
            .defaultSuffix = QText(request.defaultExtension)};
  }
  static std::optional<fs::path> Chosen(const std::optional<QString>& name) {
    if (!name) return std::nullopt;
    return FilePath(*name);
  }

  IMainWindow& main_;
};

TReplaySaving& MakeReplaySaving(IMainWindow& main) {
  // There is no delete: the QObject parent set in the constructor owns the object.
  return *new TReplaySaving(main);
}

void SaveReplayCommand(TReplaySaving& saving) {
  const TManualSaveResult result = SaveReplayByHand(saving);
  // Any other result leaves Save replay enabled so it can be tried again.
  if (result == TManualSaveResult::Saved || result == TManualSaveResult::Failed)
    saving.Main().Command(TCommand::sbSavereplay).setEnabled(false);
}

void LoadBoardCommand(TReplaySaving& saving) {
  LoadBoardByHand(saving);
}

void ExportBoardBmpCommand(TReplaySaving& saving) {
  // The same object serves as both the dialogs and the board picture.
  ExportBoardBmp(saving, saving);
}

void ExportBoardTxtCommand(TReplaySaving& saving) {
  ExportBoardTxt(saving);
}

}  // namespace qv
