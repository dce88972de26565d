// What the game shows: the main window implements this, tests record it, and headless
// runs ignore it. The game decides; a view only shows.
#pragma once

#include <string>

namespace tatayoko {

class GameView {
 public:
  virtual ~GameView() = default;

  // Hides every cell picture, slot, domino picture and move-number label (emptying the
  // labels), and the players' names and the winner message.
  virtual void ClearWindow() = 0;
  virtual void SetOptionsMenuEnabled(bool enabled) = 0;
  virtual void SetBoardChoiceEnabled(bool enabled) = 0;  // the board-number scroll bar
  // Shows the board-number scroll bar's own value as the board number.
  virtual void ShowBoardNo() = 0;
  virtual void ShowMoveNo(int moveNo) = 0;
  // Shows the cell picture of cell (x, y) with the picture of `code` (1..8).
  virtual void ShowCell(int x, int y, int code) = 0;
  virtual void ShowPlayerNames(const std::string& first, const std::string& second) = 0;
  virtual void ShowSlots() = 0;
  virtual void ShowDomino(int slotIndex, int code) = 0;
  virtual void ShowOrderLabel(int slotIndex, const std::string& text) = 0;
  virtual void ShowWinner(const std::string& message) = 0;
};

// A view that shows nothing, for games played without a window.
class NullView : public GameView {
 public:
  void ClearWindow() override {}
  void SetOptionsMenuEnabled(bool) override {}
  void SetBoardChoiceEnabled(bool) override {}
  void ShowBoardNo() override {}
  void ShowMoveNo(int) override {}
  void ShowCell(int, int, int) override {}
  void ShowPlayerNames(const std::string&, const std::string&) override {}
  void ShowSlots() override {}
  void ShowDomino(int, int) override {}
  void ShowOrderLabel(int, const std::string&) override {}
  void ShowWinner(const std::string&) override {}
};

}  // namespace tatayoko
