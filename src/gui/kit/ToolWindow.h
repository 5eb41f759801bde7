#pragma once
// What the secondary (tool) windows share: the main window they belong to,
// kept above it by the window manager whenever they show (no Qt parent, so
// disabling the main window never reaches them), the main window disabled
// while one of them is in use and enabled and shown again when it is left.
//
// A second base next to the window's Qt class (QWidget, QDialog or
// QMainWindow), so that each window keeps its own Qt base and event handlers.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace qv {

class TToolWindow {
 public:
  explicit TToolWindow(QWidget& window);
  virtual ~TToolWindow() = default;
  TToolWindow(const TToolWindow&) = delete;
  TToolWindow& operator=(const TToolWindow&) = delete;

  // Records the main window; the window stays above it from its next showing
  // on (at once when it is already shown).
  virtual void SetMainWindow(QWidget* mainWindow);
  QWidget* MainWindow() const { return mainWindow_; }

 protected:
  // The main window is disabled while this window is in use...
  void DisableMainWindow();
  // ...and enabled and shown again when it is left.
  void ShowMainWindow();

 private:
  // Sets the owner each time the window shows: its native window may have
  // been made anew since.
  class TShowWatch : public QObject {
   public:
    explicit TShowWatch(TToolWindow& tool) : tool_(tool) {}
    bool eventFilter(QObject* watched, QEvent* event) override;

   private:
    TToolWindow& tool_;
  };

  void KeepAboveMainWindow();

  QWidget& window_;
  QPointer<QWidget> mainWindow_;
  TShowWatch showWatch_;
};

}  // namespace qv
