// Checks that long runs of play keep the game's invariants: the board library, the start
// position, every placement as it lands and the end of a game. Shared by the soak test, the
// board file fuzzer and its regression test, so each check returns a description of the
// fault (empty when all is well) instead of asserting.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/board_file.h"
#include "game/game.h"
#include "game/settings.h"
#include "game/types.h"
#include "platform/headless_platform.h"

namespace tatayoko::hardening {

inline std::string Cell(int x, int y) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Every cell outside columns 1..width and rows 1..height holds 0.
inline std::string CheckOutside(const Grid& grid, int width, int height) {
  for (int x = 0; x < kGridSize; ++x) {
    for (int y = 0; y < kGridSize; ++y) {
      const bool inside = x >= 1 && x <= width && y >= 1 && y <= height;
      if (!inside && grid(x, y) != kNoCell)
        return "cell " + Cell(x, y) + " outside the board holds " + std::to_string(grid(x, y));
    }
  }
  return {};
}

// What every library that the reader accepts must satisfy: the window, the slot coding and
// the computer player rely on it.
inline std::string CheckLibrary(const BoardLibrary& library) {
  const int count = library.BoardCount;
  if (count < 1 || count > kMaxBoards)
    return "board count " + std::to_string(count) + " outside 1..100";
  for (int b = 0; b <= kMaxBoards; ++b) {
    const bool used = b >= 1 && b <= count;
    const int width = library.BoardWidths[b];
    const int height = library.BoardHeights[b];
    const std::string board = "board " + std::to_string(b) + ": ";
    if (!used && (width != 0 || height != 0))
      return board + "unused entry has a size";
    if (used && (width < 1 || width > kMaxSide || height < 1 || height > kMaxSide))
      return board + "size " + std::to_string(width) + "x" + std::to_string(height);
    const std::string outside = CheckOutside(library.BoardCells[b], width, height);
    if (!outside.empty())
      return board + outside;
    for (int x = 1; x <= width; ++x) {
      for (int y = 1; y <= height; ++y) {
        const int code = library.BoardCells[b](x, y);
        if (code < kNoCell || code > kLargestCellCode)
          return board + "cell " + Cell(x, y) + " has code " + std::to_string(code);
      }
    }
  }
  return {};
}

// Whether `seat` has a placement on `board` under `rule`, worked out here on its own terms
// rather than through the engine's rules, so that a fault there cannot hide itself.
inline bool HasPlacement(const Grid& board, int width, int height, int seat, int rule) {
  const bool vertical = rule == kFreeRule || seat == 1;
  const bool horizontal = rule == kFreeRule || seat == 2;
  for (int x = 1; x <= width; ++x) {
    for (int y = 1; y <= height; ++y) {
      if (board(x, y) != kEmpty)
        continue;
      if (horizontal && x < width && board(x + 1, y) == kEmpty)
        return true;
      if (vertical && y < height && board(x, y + 1) == kEmpty)
        return true;
    }
  }
  return false;
}

// Follows the game through its phases. Call AfterStart() after each start command,
// AfterReset() after a board change, and AfterEvent() after anything else that may have moved
// the game on (a timer, a click, the end of a hold); each returns the fault it found, or an
// empty string.
class GameAudit {
 public:
  GameAudit(const Game& game, const Settings& settings) : game_(game), settings_(settings) {}

  // Placements since the last start, in play and after the end.
  int moves() const { return inPlay_ + afterEnd_; }

  std::string AfterReset() {
    const GameState& s = game_.State();
    std::string fault = CheckShape();
    if (!fault.empty())
      return fault;
    for (int x = 1; x <= s.BoardWidth; ++x) {
      for (int y = 1; y <= s.BoardHeight; ++y) {
        if (s.Board(x, y) != game_.Library().BoardCells[s.BoardNo](x, y))
          return "after a board change cell " + Cell(x, y) + " differs from the library";
      }
    }
    if (s.MoveNo != 1)
      return "after a board change the move number is " + std::to_string(s.MoveNo);
    Restart(kNoGame);
    if (game_.ComputerMovePending())
      return "a computer move is still pending after a board change";
    return CheckPending();
  }

  std::string AfterStart() {
    const GameState& s = game_.State();
    const Settings& settings = settings_;
    const BoardLibrary& library = game_.Library();
    const int b = s.BoardNo;
    std::string fault = CheckShape();
    if (!fault.empty())
      return fault;
    if (s.MoveNo != 1)
      return "a new game starts at move " + std::to_string(s.MoveNo);
    // The board is the library's board plus the chips, and nothing else.
    std::vector<int> chips;
    int empty = 0;
    for (int x = 1; x <= s.BoardWidth; ++x) {
      for (int y = 1; y <= s.BoardHeight; ++y) {
        const int was = library.BoardCells[b](x, y);
        const int now = s.Board(x, y);
        empty += was == kEmpty ? 1 : 0;
        if (was == now)
          continue;
        if (was != kEmpty)
          return "a new game changed cell " + Cell(x, y) + " that was not empty";
        chips.push_back(now);
      }
    }
    const int wanted = std::min(settings.ChipCount, empty);
    if (static_cast<int>(chips.size()) != wanted) {
      return "a new game has " + std::to_string(chips.size()) + " changed cells, not " +
             std::to_string(wanted) + " chips";
    }
    const int chip1 = settings.DominoColor[1] + 3;
    const int chip2 = settings.DominoColor[2] + 3;
    for (int code : chips) {
      if (code != chip1 && code != chip2)
        return "a new game has code " + std::to_string(code) + " where a chip belongs";
    }
    if (chips.size() == 2 &&
        !((chips[0] == chip1 && chips[1] == chip2) || (chips[0] == chip2 && chips[1] == chip1))) {
      return "two chips of the same seat";
    }
    if (!game_.Playing()) {
      // Only a first mover without any placement ends a game before its first move.
      if (HasPlacement(s.Board, s.BoardWidth, s.BoardHeight, 1, settings.PlaceRule))
        return "the game ended at its start although seat 1 can place";
      if (s.Winner != 2)
        return "seat 1 cannot place at the start, yet the winner is " + std::to_string(s.Winner);
    } else if (s.Turn != 1) {
      return "a new game starts with seat " + std::to_string(s.Turn);
    }
    Restart(game_.Playing() ? kPlaying : kEnded);
    return CheckPending();
  }

  // What may have placed a domino since the last check: a computer move falling due (a timer
  // or the end of a hold) plays only the choice that was pending; a person's click places
  // only while no computer move is on its way.
  enum class Cause { kComputer, kClick };

  std::string AfterEvent(Cause cause = Cause::kComputer) {
    const GameState& s = game_.State();
    const Settings& settings = settings_;
    std::string fault = CheckShape();
    if (!fault.empty())
      return fault;
    std::vector<std::pair<int, int>> changed;
    for (int x = 1; x <= s.BoardWidth; ++x) {
      for (int y = 1; y <= s.BoardHeight; ++y) {
        if (s.Board(x, y) != last_(x, y))
          changed.emplace_back(x, y);
      }
    }
    if (changed.empty()) {
      if (s.Turn != lastTurn_ || s.MoveNo != lastMoveNo_)
        return "the turn or the move number changed without a placement";
      if (phase_ == kPlaying && !game_.Playing())
        return "the game ended without a placement";
      return CheckPending();
    }
    const int mover = lastTurn_;
    const std::string move =
        "move " + std::to_string(moves() + 1) + " by seat " + std::to_string(mover) + ": ";
    if (phase_ == kNoGame)
      return move + "placed while no game was running";
    if (cause == Cause::kComputer && !lastPending_)
      return move + "a computer move landed that no seat had chosen (a stale move?)";
    if (cause == Cause::kClick && lastPending_)
      return move + "a click placed while a computer move was on its way";
    if (changed.size() != 2)
      return move + std::to_string(changed.size()) + " cells changed at once";
    const auto [x1, y1] = changed[0];
    const auto [x2, y2] = changed[1];
    const bool horizontal = y1 == y2 && x2 == x1 + 1;
    const bool vertical = x1 == x2 && y2 == y1 + 1;
    if (!horizontal && !vertical)
      return move + "cells " + Cell(x1, y1) + " and " + Cell(x2, y2) + " are not neighbours";
    if (last_(x1, y1) != kEmpty || last_(x2, y2) != kEmpty)
      return move + "domino on a covered cell at " + Cell(x1, y1);
    const int code = settings.DominoColor[mover];
    if (s.Board(x1, y1) != code || s.Board(x2, y2) != code)
      return move + "the domino does not have the mover's colour";
    if (settings.PlaceRule == kFixedRule && (horizontal ? mover != 2 : mover != 1))
      return move + "orientation not allowed to the mover";
    // A computer move that was pending lands where it was chosen; a click's domino is named by
    // SlotIndex unless a computer has chosen its reply since.
    const int slot = EncodeSlot({horizontal ? kHorizontal : kVertical, x1, y1});
    if (lastPending_ && lastSlot_ != slot)
      return move + "the computer chose slot " + std::to_string(lastSlot_) + " but played " +
             std::to_string(slot);
    if (!lastPending_ && !game_.ComputerMovePending() && s.SlotIndex != slot)
      return move + "SlotIndex " + std::to_string(s.SlotIndex) + " does not name the domino";
    if (phase_ == kPlaying)
      ++inPlay_;
    else
      ++afterEnd_;
    lastMover_ = mover;
    last_ = s.Board;
    lastTurn_ = s.Turn;
    lastMoveNo_ = s.MoveNo;

    const bool nextCanPlace =
        HasPlacement(s.Board, s.BoardWidth, s.BoardHeight, 3 - mover, settings.PlaceRule);
    if (nextCanPlace) {
      if (s.Winner != 0)
        return move + "winner declared although seat " + std::to_string(3 - mover) + " can place";
      if (s.Turn != 3 - mover)
        return move + "the turn did not pass";
      if (phase_ == kPlaying && !game_.Playing())
        return move + "the game ended although the next seat can place";
    } else {
      if (s.Winner != mover)
        return move + "the next seat cannot place, yet the winner is " + std::to_string(s.Winner);
      if (s.Turn != mover)
        return move + "the turn moved on after the winning move";
      if (game_.Playing())
        return move + "the game goes on after the winning move";
      phase_ = kEnded;
    }
    fault = CheckCount();
    return fault.empty() ? CheckPending() : fault;
  }

  // At the end: the winner made the last move and the next seat has no placement.
  std::string AtEnd() const {
    const GameState& s = game_.State();
    const int rule = settings_.PlaceRule;
    if (game_.Playing() || phase_ != kEnded)
      return "the game has not ended";
    if (game_.ComputerMovePending())
      return "a computer move is still pending after the end";
    if (s.Winner != 1 && s.Winner != 2)
      return "the game ended without a winner";
    if (moves() > 0 && s.Winner != lastMover_)
      return "the winner " + std::to_string(s.Winner) + " did not make the last move";
    if (moves() == 0 && s.Winner != 2)
      return "no move was made, yet the winner is " + std::to_string(s.Winner);
    if (HasPlacement(s.Board, s.BoardWidth, s.BoardHeight, 3 - s.Winner, rule))
      return "the loser still has a placement";
    return {};
  }

 private:
  enum Phase { kNoGame, kPlaying, kEnded };

  void Restart(Phase phase) {
    const GameState& s = game_.State();
    phase_ = phase;
    start_ = s.Board;
    last_ = s.Board;
    lastTurn_ = s.Turn;
    lastMoveNo_ = s.MoveNo;
    inPlay_ = 0;
    afterEnd_ = 0;
    lastMover_ = 0;
  }

  // A computer's pending choice is a placement open to the seat to move when it is made, and
  // it is remembered so that the move can be checked when it lands.
  std::string CheckPending() {
    const GameState& s = game_.State();
    lastPending_ = game_.ComputerMovePending();
    lastSlot_ = s.SlotIndex;
    if (!lastPending_)
      return {};
    if (lastSlot_ < 0 || lastSlot_ >= kSlotCount)
      return "the computer chose slot " + std::to_string(lastSlot_);
    const Placement p = DecodeSlot(lastSlot_);
    const int x2 = SecondX(p);
    const int y2 = SecondY(p);
    const int rule = settings_.PlaceRule;
    if (x2 > s.BoardWidth || y2 > s.BoardHeight)
      return "the computer chose slot " + std::to_string(lastSlot_) + " off the board";
    if (s.Board(p.x, p.y) != kEmpty || s.Board(x2, y2) != kEmpty)
      return "the computer chose slot " + std::to_string(lastSlot_) + " over a covered cell";
    if (rule == kFixedRule && p.orientation != (s.Turn == 1 ? kVertical : kHorizontal))
      return "the computer chose slot " + std::to_string(lastSlot_) + " in the wrong orientation";
    return {};
  }

  // The board in play is the chosen library board's size, with 0 all around it.
  std::string CheckShape() const {
    const GameState& s = game_.State();
    const BoardLibrary& library = game_.Library();
    if (s.BoardNo < 1 || s.BoardNo > library.BoardCount)
      return "board number " + std::to_string(s.BoardNo) + " outside the library";
    if (s.BoardWidth != library.BoardWidths[s.BoardNo] ||
        s.BoardHeight != library.BoardHeights[s.BoardNo]) {
      return "the board in play does not have its library size";
    }
    return CheckOutside(s.Board, s.BoardWidth, s.BoardHeight);
  }

  // The move number counts the dominoes placed in play: the next move's number while the
  // game goes on, the last move's once it has been won (placements after the end, which the
  // winner may still make, leave it as it is).
  std::string CheckCount() const {
    const GameState& s = game_.State();
    int covered = 0;
    for (int x = 1; x <= s.BoardWidth; ++x) {
      for (int y = 1; y <= s.BoardHeight; ++y)
        covered += s.Board(x, y) != start_(x, y) ? 1 : 0;
    }
    const int moveNo = phase_ == kPlaying || inPlay_ == 0 ? inPlay_ + 1 : inPlay_;
    if (covered != 2 * moves() || s.MoveNo != moveNo) {
      return "move number " + std::to_string(s.MoveNo) + " with " + std::to_string(covered) +
             " covered cells after " + std::to_string(inPlay_) + " moves in play and " +
             std::to_string(afterEnd_) + " after the end";
    }
    return {};
  }

  const Game& game_;
  const Settings& settings_;
  Phase phase_ = kNoGame;
  Grid start_;
  Grid last_;
  int lastTurn_ = 1;
  int lastMoveNo_ = 1;
  int inPlay_ = 0;
  int afterEnd_ = 0;
  int lastMover_ = 0;
  bool lastPending_ = false;
  int lastSlot_ = 0;
};

// One game between two computer seats, played headless with per-seat levels.
struct ComputerGame {
  int board = 1;
  int rule = kFixedRule;
  int chips = 0;
  bool brown = false;
  std::array<int, 3> levels{0, 2, 2};
  std::uint64_t seed = 1;
  // Help windows opened while a move is pending, and the start command given mid-game.
  bool interruptions = false;

  std::string Describe() const {
    std::ostringstream out;
    out << "board " << board << " rule " << rule << " chips " << chips
        << (brown ? " brown" : " red/blue") << " levels " << levels[1] << "/" << levels[2]
        << " seed " << seed;
    return out.str();
  }
};

struct GameOutcome {
  std::string fault;  // empty when every check passed
  int moves = 0;
  int restarts = 0;
};

// Plays `config` on `library` to its end (or `maxMoves` placements), checking after every
// event. A game must end within 41 placements per start (40 dominoes fill a 9 by 9 board).
inline GameOutcome PlayComputerGame(const BoardLibrary& library, const ComputerGame& config,
                                    int maxMoves = 1000) {
  GameOutcome outcome;
  Settings settings;
  HeadlessPlatform platform(config.seed);
  NullView view;
  Game game(settings, platform, view);
  game.FormLoad(library);
  settings.PlayerKind = {0, kComputer, kComputer};
  settings.PlaceRule = config.rule;
  settings.ChipCount = config.chips;
  settings.DominoColor = config.brown ? std::array<int, 3>{0, kBrownDomino, kBrownDomino}
                                      : std::array<int, 3>{0, kRedDomino, kBlueDomino};
  game.SetSeatLevel(1, config.levels[1]);
  game.SetSeatLevel(2, config.levels[2]);
  game.BoardNumberChanged(config.board);
  platform.SetClock(3600.0 + static_cast<double>(config.seed % 1000) / 1000.0);

  std::mt19937_64 chaos(config.seed ^ 0x9E3779B97F4A7C15ull);
  auto chance = [&chaos](int percent) { return static_cast<int>(chaos() % 100) < percent; };
  GameAudit audit(game, settings);
  auto fail = [&](const std::string& fault) {
    outcome.fault = config.Describe() + ": " + fault;
    return outcome;
  };

  game.StartCommand();
  std::string fault = audit.AfterStart();
  if (!fault.empty())
    return fail(fault);
  int events = 0;
  while (game.Playing() && outcome.moves < maxMoves) {
    if (++events > 200)
      return fail("the game does not end");
    if (config.interruptions && outcome.restarts < 2 && chance(2)) {
      ++outcome.restarts;
      game.StartCommand();
      fault = audit.AfterStart();
      if (!fault.empty())
        return fail("after a restart: " + fault);
      continue;
    }
    const bool hold = config.interruptions && chance(10);
    const int before = audit.moves();
    if (hold)
      game.Hold();
    if (platform.RunTimers(1) != 1)
      return fail("a computer game waits with no move pending");
    fault = audit.AfterEvent();
    if (!fault.empty())
      return fail(fault);
    if (platform.PendingTimers() > 1)
      return fail("more than one computer move on its way");
    if (hold) {
      if (audit.moves() != before)
        return fail("a move was played while the game was held");
      game.Release();
      fault = audit.AfterEvent();
      if (!fault.empty())
        return fail("after a hold: " + fault);
    }
    outcome.moves += audit.moves() - before;
  }
  if (!game.Playing()) {
    fault = audit.AtEnd();
    if (!fault.empty())
      return fail(fault);
    // Nothing is left to fall due after the end, and time passing changes nothing.
    if (platform.PendingTimers() != 0)
      return fail("a timer is still running after the end");
    platform.Advance(10.0);
    fault = audit.AfterEvent();
    if (!fault.empty())
      return fail("after the end: " + fault);
  }
  return outcome;
}

}  // namespace tatayoko::hardening
