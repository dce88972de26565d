// The settings dialog: edits the game settings in place when "OK" is pressed.
#pragma once

#include <QDialog>

#include "game/settings.h"

class QCloseEvent;
class QGroupBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

namespace tatayoko {

class Form2 : public QDialog {
  Q_OBJECT

 public:
  Form2(tatayoko::Settings& settings, QWidget* mainWindow);

  // Escape must not close the dialog; only "OK" and the close box do.
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab go from frame to frame, each time to the frame's selected button.
  bool focusNextPrevChild(bool next) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormLoad();
  void Command1Click();
  int TabStopOf(const QWidget* widget) const;
  void FocusStop(int stop, Qt::FocusReason reason);

  Settings& settings_;
  QGroupBox* frames_[8] = {};       // Frame1..Frame7, index 0 unused
  QRadioButton* options_[17] = {};  // Option1..Option16, index 0 unused
  QPushButton* command1_ = nullptr;
};

}  // namespace tatayoko
