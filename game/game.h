// The course of a game: start-up, board choice, the start command, a person's moves, the
// computer's timed moves, the winner rule, chips and the end of a game.
//
// Turn protocol. Everything runs on the one event thread and nothing here nests:
//   StartCommand() resets the board, lays the chips, shows the slots and then lets the seat
//   to move play. A person's seat waits for SlotClick(); a computer seat chooses at once
//   (ComputerTurn, with the level of that seat), and the chosen move is played from a
//   single-shot timer whose delay ends the pause of the computer's move on a whole second
//   of the clock (PauseDelay). After every placement HandOver() either ends the game
//   (three beeps, EndGame) or passes the turn, scheduling the next computer move the same
//   way. While a computer move is pending, slot clicks are ignored; StartCommand() and a
//   board change cancel the pending move, and a timer that fires for an earlier game finds
//   its generation stale and does nothing. While the game is held (a help window is open)
//   a move that falls due waits and is played when the hold is released.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "ai/computer.h"
#include "game/board_file.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/settings.h"
#include "platform/platform.h"

namespace tatayoko {

class Game {
 public:
  // The game reads `settings` at every use and writes them only in FormLoad(), the
  // program's start-up, which sets the defaults as every run starts from them.
  Game(Settings& settings, Platform& platform, GameView& view);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The main window's load event: seeds the random generator, sets the default settings,
  // reads the board file beside the program and shows board 1. Returns false after a fatal
  // error was reported.
  bool FormLoad();
  // Start-up with a library already read (the command-line tool, tests): the same without
  // the board file, and the caller's settings are left as they are.
  void FormLoad(const BoardLibrary& library);

  // Commands and events of the main window.
  void BoardNumberChanged(int value);  // the board-number scroll bar's change event
  void StartCommand();
  void ExitCommand();
  void SlotClick(int index);
  // Help windows hold a pending computer move back while they are open.
  void Hold();
  void Release();

  // The level (1 to 3) at which the computer plays seat `seat`; 0, the default, is the
  // settings' CompLevel, the one level of both seats in the window.
  void SetSeatLevel(int seat, int level);
  // Lets another player choose for a computer seat: the chooser returns the SlotIndex to
  // play, or -1 to leave the choice to the computer. A place that is not legal for the seat
  // is not played; the computer chooses instead.
  void SetChoiceOverride(std::function<int(int seat)> chooser) {
    choiceOverride_ = std::move(chooser);
  }

  bool ComputerMovePending() const { return pendingTimer_ != 0 || dueWhileHeld_; }
  // True between the start command and the end of the game.
  bool Playing() const { return playing_; }
  const GameState& State() const { return state_; }
  const BoardLibrary& Library() const { return library_; }
  // The computer player's candidate list and scores, for tests that check which choice ran.
  Computer& GetComputer() { return computer_; }

 private:
  // Start-up.
  std::string MyPath();
  bool LoadBoards();
  void SelectBoard();
  void BeginStartUp();
  void ShowFirstBoard();
  void FillMoveLabels();

  // Display procedures: they show the state and decide nothing.
  void ResetGame();
  void DrawBoard();
  void DrawCell(int x, int y);

  // Placement and the winner rule. The placement is a value; Record writes it to the
  // state's SlotIndex, Orientation, PosX and PosY, the one place that does.
  void Record(int slotIndex);
  void PlaceDomino(const Placement& p);
  void ShowOrderLabel(int slotIndex);
  void CheckWinner();
  void HandOver();
  void LoseForNoMove();
  void EndGame();
  void ShowWinner();

  // Chips.
  void PlaceChips();
  void ShuffleFreeCells();
  void PlaceChip(int chip, int entry);  // chip number `chip` on list entry `entry`

  // The computer's turn: choose now, play when the pause is over.
  void ComputerTurn();
  void PlayChosenMove();
  // The delay that makes the wait end on the rounded end time of an n-second pause.
  double PauseDelay(int n);
  void OnComputerMoveDue(unsigned generation);
  void PlayPendingMove();
  void CancelComputerMove();
  bool Held() const { return holds_ > 0; }

  // The chip work lists: the empty cells in shuffled order, and the chips to place.
  struct ChipWork {
    int FreeCount = 0;
    std::array<int, 101> FreeX{};
    std::array<int, 101> FreeY{};
    int SwapWith = 0;
    int ChipPick = 0;
    int ChipFirst = 0;
    int ChipLast = 0;
  };

  Settings& settings_;
  Platform& platform_;
  GameView& view_;
  GameState state_;
  BoardLibrary library_;
  Computer computer_;
  ChipWork chips_;
  std::array<int, 3> seatLevels_{};  // by seat; 0 is the settings' CompLevel

  bool playing_ = false;
  unsigned generation_ = 0;  // counts games started, so a stale timer can tell
  Platform::TimerId pendingTimer_ = 0;
  bool dueWhileHeld_ = false;
  int holds_ = 0;
  std::function<int(int seat)> choiceOverride_;
};

// The board file that the program reads from its folder `programFolder`.
std::string BoardFilePath(const std::string& programFolder);

// Board `boardNo` of `library` as the position to play: its size and cells, on an
// otherwise empty grid. The one way a board of the library becomes a board in play.
void SelectBoard(const BoardLibrary& library, int boardNo, GameState& state);

}  // namespace tatayoko
