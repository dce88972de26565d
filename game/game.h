// The course of a game: start-up, board choice, the start command, a person's moves, the
// computer's timed moves, the winner rule, chips and the end of a game.
//
// Turn protocol. Everything runs on the one event thread and nothing here nests:
//   StartCommand() resets the board, lays the chips, shows the slots and then lets the seat
//   to move play. A person's seat waits for SlotClick(); a computer seat chooses at once
//   (ComputerTurn), and the chosen move is played from a single-shot timer that fires at
//   the end of Pause(1). After every placement HandOver() either ends the game (three
//   beeps, EndGame) or passes the turn, scheduling the next computer move the same way.
//   While a computer move is pending, slot clicks are ignored; StartCommand() cancels the
//   pending move, and a timer that fires for an earlier game finds its generation stale
//   and does nothing. While the game is held (a help window is open) a move that falls
//   due waits and is played when the hold is released.
#pragma once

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
  Game(Settings& settings, Platform& platform, GameView& view);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Start-up: seeds the random generator, sets the default settings, reads the board file
  // beside the program and shows board 1. Returns false after a fatal error was reported.
  bool FormLoad();
  // Start-up with a library already read (the command-line tool, tests).
  void FormLoad(const BoardLibrary& library);

  // The program's folder, ending in the path separator.
  std::string MyPath();
  bool LoadBoards();
  void SelectBoard();

  // Display procedures: they show the state and decide nothing.
  void ResetGame();
  void DrawBoard();
  void DrawCell(int x, int y);

  // Commands of the main window.
  void BoardNumberChanged(int value);  // the board-number scroll bar's change event
  void StartCommand();
  void ExitCommand();
  void SlotClick(int index);

  // Help windows hold a pending computer move back while they are open.
  void Hold();
  void Release();

  // Placement and the winner rule.
  void PlaceDomino();
  void ShowOrderLabel();
  void CheckWinner();
  void EndGame();
  void ShowWinner();

  // Chips.
  void PlaceChips();
  void ShuffleFreeCells();
  void PlaceChip(int chip, int entry);  // chip number `chip` on list entry `entry`

  // The computer's turn: choose now, play when the pause is over.
  void ComputerTurn();
  void PlayChosenMove();
  // Called with the seat about to choose, right before each computer choice. The game's
  // settings hold one level for both seats; a caller that pits two levels against each
  // other sets the level of that seat here.
  void SetBeforeComputerChoice(std::function<void(int seat)> hook) {
    beforeComputerChoice_ = std::move(hook);
  }
  // Lets another player choose for a computer seat: the chooser returns the SlotIndex to
  // play, or -1 to leave the choice to the computer. A place that is not legal for the seat
  // is not played; the computer chooses instead.
  void SetChoiceOverride(std::function<int(int seat)> chooser) {
    choiceOverride_ = std::move(chooser);
  }
  // The delay that makes the wait end on the rounded end time of an n-second pause.
  double PauseDelay(int n);

  // Whether seat `seat` may place a domino at `slotIndex` now: on the board, both cells
  // empty, and an orientation the placement rule allows that seat.
  bool IsLegalFor(int slotIndex, int seat) const;

  bool ComputerMovePending() const { return pendingTimer_ != 0 || dueWhileHeld_; }
  bool Held() const { return holds_ > 0; }
  // True between the start command and the end of the game.
  bool Playing() const { return playing_; }

  const GameState& State() const { return state_; }
  GameState& MutableState() { return state_; }
  const BoardLibrary& Library() const { return library_; }
  const Settings& GetSettings() const { return settings_; }
  Computer& GetComputer() { return computer_; }

 private:
  void HandOver();
  void OnComputerMoveDue(unsigned generation);
  void PlayPendingMove();
  void CancelComputerMove();
  void BeginStartUp();
  void ShowFirstBoard();
  void FillMoveLabels();
  void LoseForNoMove();

  Settings& settings_;
  Platform& platform_;
  GameView& view_;
  GameState state_;
  BoardLibrary library_;
  Computer computer_;

  bool playing_ = false;
  unsigned generation_ = 0;  // counts games started, so a stale timer can tell
  Platform::TimerId pendingTimer_ = 0;
  bool dueWhileHeld_ = false;
  int holds_ = 0;
  std::function<void(int seat)> beforeComputerChoice_;
  std::function<int(int seat)> choiceOverride_;
};

}  // namespace tatayoko
