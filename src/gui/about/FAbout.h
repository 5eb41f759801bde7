// The about box: product name, version, links and a text ending in a thanks
// list shown from a random first entry. It is left only by OK (which starts
// a new game) or Esc.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "flows/WindowFlows.h"
#include "gui/kit/ToolWindow.h"
#include "shell/Desktop.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QAction;

namespace qv {

inline constexpr const char* kAboutVersion = "version 0.43 demo";
inline constexpr const char* kAboutProduct = "Gridprowler Quorvex";
inline constexpr const char* kToolSite = "https://quorvex.example.org/tools/";
inline constexpr size_t kThanksCount = 18;

// The thanks list rotated to start at `start` (0 to kThanksCount - 1).
std::vector<std::string> RotatedThanks(uint32_t start);
// The memo's lines with the thanks list rotated to start at `start`.
std::vector<std::string> AboutMemoLines(uint32_t start);

class TAbout : public QWidget, public TToolWindow, public IAboutBox {
 public:
  TAbout();
  ~TAbout() override;

  // Sets the texts and refills the memo (run before each showing).
  void FillAboutBox() override;
  // Centred over the main window, which is disabled until the box closes.
  void ShowAboutBox() override;
  void Button1Click();
  void ExitBtnClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The construction's steps, in their order.
  void SetUpWindow();
  void BuildPictures();
  void BuildTexts();
  void BuildMemo();
  void BuildButtons();
  void LayOut();

  QLabel* lname = nullptr;
  QLabel* lVer = nullptr;
  QLabel* lcop = nullptr;
  QLabel* lAuth = nullptr;
  QLabel* llink = nullptr;
  QLabel* llink2 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QLabel* iml1 = nullptr;
  QLabel* iml2 = nullptr;
  QPlainTextEdit* m = nullptr;
  QPushButton* Button1 = nullptr;
  QAction* ExitBtn = nullptr;
};

}  // namespace qv
