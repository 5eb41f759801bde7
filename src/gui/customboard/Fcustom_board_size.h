#pragma once
// The custom board dialog: width, height and mines fields with the density
// label, three standard sizes, and the presets of the "board_presets" folder.
// A top-level tool window without a Qt parent, created once and afterwards
// only shown and hidden; it is left only through Cancel, Esc or Apply.

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

#include "gui/kit/ToolWindow.h"
#include "shell/CustomBoard.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qv {

class IMainWindow;

// A whole-number field. Text that is not a number reads as the lower bound;
// a value set by the program, and a typed value when the field loses the
// focus, are brought into the bounds. While the field keeps the focus a
// typed value is read unchanged. Up and Down step by one.
class TSpinEdit : public QLineEdit {
  Q_OBJECT
 public:
  TSpinEdit(int minimum, int maximum, int digits, int value, QWidget* parent);
  int Value() const;
  void SetValue(int value);
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  // A new upper bound; the value itself is not changed.
  void SetMaximum(int maximum) { maximum_ = maximum; }

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int minimum_;
  int maximum_;
};

class Tcustom_board_size : public QDialog, public TToolWindow, public ICustomBoardView {
  Q_OBJECT
 public:
  // Creation: the created flag, stay-on-top, captions, the fields the core
  // kept (CustomBoardFields) and the density label.
  Tcustom_board_size();
  ~Tcustom_board_size() override;

  // The Custom Board command of the main window: stops the game, places the
  // dialog, sets the fields by the level, ends a playback, shows the presets
  // and disables the main window.
  void CustomBtnClick();

  void SetFields(const TBoardSize& size) override;
  void LeaveDialog() override;
  TBoardSize Fields() const;

  void edWidthChange();
  void edMinesChange();
  void bApplyClick();
  void bCancelClick();
  void bSaveClick();
  void bLoadClick();
  void bDeleteClick();
  // The preset list shows these names; the first one is not selected.
  void ShowPresets(const std::vector<std::string>& names);

 public slots:
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TSpinEdit* edWidth = nullptr;
  TSpinEdit* edHeight = nullptr;
  TSpinEdit* edMines = nullptr;
  QLabel* lWidth = nullptr;
  QLabel* lHeight = nullptr;
  QLabel* lMines = nullptr;
  QLabel* lPercents = nullptr;
  QLabel* lDef = nullptr;
  QRadioButton* r1 = nullptr;
  QRadioButton* r2 = nullptr;
  QRadioButton* r3 = nullptr;
  QPushButton* bCancel = nullptr;
  QPushButton* bApply = nullptr;
  QPushButton* bSave = nullptr;
  QPushButton* bLoad = nullptr;
  QPushButton* bDelete = nullptr;
  QListWidget* flb = nullptr;
  QAction* ExitBtn = nullptr;

  void BuildControls();
  void BuildLayout();
  void ConnectControls();
  void BindWindowCaptions();
  void RefreshDensity();
  std::string selectedPreset() const;
};

// Wires the Custom Board command to the dialog `dialog` gives (built on its
// first call, MakeCustomBoard, from the fields the core kept meanwhile). The
// caller owns the dialog and destroys it before the main window.
void InstallCustomBoard(IMainWindow& main, std::function<Tcustom_board_size&()> dialog);
// The dialog (object name "custom_board_size"): top-level, the main window as
// transient parent, staying on top with the main window.
std::unique_ptr<Tcustom_board_size> MakeCustomBoard(IMainWindow& main);

}  // namespace qv
