// A view for engine tests: it keeps what the window would show, so tests can look at it.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>

#include "game/game_view.h"
#include "game/types.h"

namespace tatayoko::testing {

// Takes the place of the window in engine tests: its overrides draw nothing and put what they are
// told into public fields. Cell codes are filed under CellPictureIndex, domino codes and order
// labels under the slot index as given. ClearWindow empties these arrays, lowers the three shown
// flags and counts the call, but keeps the last names, winner text, move number and enabled flags.
// A test therefore has to look at winnerShown or namesShown before it reads the text.
class RecordingView : public GameView {
 public:
  void ClearWindow() override {
    cells.fill(0);
    dominoes.fill(0);
    orderLabels.fill("");
    slotsShown = false;
    namesShown = false;
    winnerShown = false;
    ++clears;
  }
  void SetOptionsMenuEnabled(bool enabled) override { optionsEnabled = enabled; }
  void SetBoardChoiceEnabled(bool enabled) override { boardChoiceEnabled = enabled; }
  void ShowBoardNo() override { ++boardNoShown; }
  void ShowMoveNo(int moveNo) override { shownMoveNo = moveNo; }
  void ShowCell(int x, int y, int code) override { cells[CellPictureIndex(x, y)] = code; }
  void ShowPlayerNames(const std::string& first, const std::string& second) override {
    names = {first, second};
    namesShown = true;
  }
  void ShowSlots() override { slotsShown = true; }
  void ShowDomino(int slotIndex, int code) override { dominoes[slotIndex] = code; }
  void ShowOrderLabel(int slotIndex, const std::string& text) override {
    orderLabels[slotIndex] = text;
  }
  void ShowWinner(const std::string& message) override {
    winner = message;
    winnerShown = true;
  }

  // The picture shown by each cell picture (0 = hidden) and domino picture, by index.
  std::array<int, kCellPictureCount> cells{};
  std::array<int, kSlotCount> dominoes{};
  std::array<std::string, kSlotCount> orderLabels{};
  std::pair<std::string, std::string> names;
  std::string winner;
  bool slotsShown = false;
  bool namesShown = false;
  bool winnerShown = false;
  bool optionsEnabled = true;
  bool boardChoiceEnabled = true;
  // The last number passed, whereas the two counters below add up over the life of the view.
  int shownMoveNo = 0;
  int boardNoShown = 0;
  int clears = 0;
};

}  // namespace tatayoko::testing
