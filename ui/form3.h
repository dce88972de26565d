// The rules window: explains how the game is played, with an example picture.
#pragma once

#include <QDialog>

class QCloseEvent;

namespace tatayoko {

class Form3 : public QDialog {
  Q_OBJECT

 public:
  explicit Form3(QWidget* mainWindow);

  // The window has no commands: only its close box closes it, Escape does nothing.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace tatayoko
