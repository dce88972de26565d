// The version window: the program's name, version, date of making and author.
#pragma once

#include <QDialog>

namespace tatayoko {

class Form4 : public QDialog {
  Q_OBJECT

 public:
  explicit Form4(QWidget* mainWindow);
};

}  // namespace tatayoko
