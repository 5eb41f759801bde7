// The multiplayer window: a window without function, every control disabled.
#pragma once

#include <QWidget>

#include <filesystem>

#include "gui/kit/ToolWindow.h"

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace qv {

class TMult : public QWidget, public TToolWindow {
 public:
  TMult();
  ~TMult() override;

  // Saves the memo's lines as text; returns whether the file was written.
  bool SaveChatLog(const std::filesystem::path& file) const;
  // The Save Chat Log item: asks for a file in the program folder.
  void SaveBtnClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void BindWindowCaptions();

  QLabel* lName = nullptr;
  QLabel* lPort = nullptr;
  QLabel* lIP = nullptr;
  QLineEdit* eName = nullptr;
  QSpinBox* sePort = nullptr;
  QLineEdit* eIP = nullptr;
  QPushButton* HostBtn = nullptr;
  QPushButton* ConnectBtn = nullptr;
  QPushButton* DisconnectBtn = nullptr;
  QLineEdit* eChat = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QAction* SaveBtn = nullptr;
};

}  // namespace qv
