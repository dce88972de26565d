// The main window: the board with its slots, the side panel and the menus. It owns the game
// and shows what the game asks it to; every command goes to the game.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <string>

#include "game/game.h"
#include "game/game_view.h"
#include "game/settings.h"
#include "game/types.h"
#include "platform/platform.h"

class QAction;
class QLabel;
class QMenu;
class QScrollBar;

namespace tatayoko {

// A picture control of a control array: it stretches its picture over its whole area. Without
// a picture it draws nothing, so what lies below shows through, yet it still takes clicks.
// Hidden, it draws nothing and takes no click.
class PictureBox : public QWidget {
  Q_OBJECT

 public:
  PictureBox(int index, QWidget* parent);

  void SetPicture(const QPixmap& picture);
  const QPixmap& Picture() const { return picture_; }
  int Index() const { return index_; }

  // A control that takes clicks (a slot) is a button to assistive technology, which can also
  // press it; the others are pictures.
  void SetClickable(bool clickable) { clickable_ = clickable; }
  bool Clickable() const { return clickable_; }
  void Click() { emit Clicked(index_); }

 signals:
  void Clicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int index_;
  QPixmap picture_;
  bool pressed_ = false;
  bool clickable_ = false;
};

class Form1 : public QMainWindow, public GameView {
  Q_OBJECT

 public:
  Form1(Settings& settings, Platform& platform, QWidget* parent = nullptr);

  // The load event: defaults, the board file and board 1. False when the board file could
  // not be read; the fault has then been reported and the window must not open.
  bool Load();

  Game& GetGame() { return game_; }

  // What the game shows.
  void ClearWindow() override;
  void SetOptionsMenuEnabled(bool enabled) override;
  void SetBoardChoiceEnabled(bool enabled) override;
  void ShowBoardNo() override;
  void ShowMoveNo(int moveNo) override;
  void ShowCell(int x, int y, int code) override;
  void ShowPlayerNames(const std::string& first, const std::string& second) override;
  void ShowSlots() override;
  void ShowDomino(int slotIndex, int code) override;
  void ShowOrderLabel(int slotIndex, const std::string& text) override;
  void ShowWinner(const std::string& message) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadPictures();
  void BuildBoard(QWidget* client);
  void BuildPanel(QWidget* client);
  void BuildMenus();
  const QPixmap& CellPicture(int code) const;
  // The scroll bar's accessible name carries the board number.
  void NameBoardChoice();

  // Events of the controls.
  void Image2_Click(int index);
  void HScroll1_Change(int value);
  void メニュースタート_Click();
  void メニュー終了_Click();
  void メニュー設定_Click();
  void メニュールール_Click();
  void メニューバージョン_Click();

  Settings& settings_;
  Game game_;

  // The image list: the pictures of cell codes 1..8; entry 0 stays empty.
  std::array<QPixmap, kLargestCellCode + 1> コマ状態;

  std::array<PictureBox*, kCellPictureCount> Image1{};  // cell pictures
  std::array<PictureBox*, kSlotCount> Image2{};         // slots
  std::array<PictureBox*, kSlotCount> Image3{};         // domino pictures
  std::array<QLabel*, kSlotCount> Label6{};             // move numbers
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  std::array<QLabel*, 4> Label7{};
  QLabel* Label8 = nullptr;
  QScrollBar* HScroll1 = nullptr;

  QMenu* メニューゲーム = nullptr;
  QAction* メニュースタート = nullptr;
  QAction* 区分線1 = nullptr;
  QAction* メニュー終了 = nullptr;
  QMenu* メニューオプション = nullptr;
  QAction* メニュー設定 = nullptr;
  QMenu* メニューヘルプ = nullptr;
  QAction* メニュールール = nullptr;
  QAction* メニューバージョン = nullptr;
};

}  // namespace tatayoko
