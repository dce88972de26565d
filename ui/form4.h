// The version window: the program's name, version, date of making and author.
#pragma once

#include <QDialog>

class QCloseEvent;

namespace tatayoko {

class Form4 : public QDialog {
  Q_OBJECT

 public:
  explicit Form4(QWidget* mainWindow);

  // The window has no commands: only its close box closes it, Escape does nothing.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace tatayoko
