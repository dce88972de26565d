// The rules window: explains how the game is played, with an example picture.
#pragma once

#include <QDialog>

namespace tatayoko {

class Form3 : public QDialog {
  Q_OBJECT

 public:
  explicit Form3(QWidget* mainWindow);
};

}  // namespace tatayoko
