// Positions for the computer player's tests, drawn as small pictures: one string per row from
// the top, one character per cell. 'o' empty, '.' no cell, '#' blocked, 'R' 'B' 'W' red,
// blue and brown dominoes, 'r' 'b' 'w' chips.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "game/board_file.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/types.h"

namespace tatayoko::testing {

using Picture = std::vector<std::string>;

inline int PictureCode(char c) {
  switch (c) {
    case 'o':
      return kEmpty;
    case '.':
      return kNoCell;
    case '#':
      return kBlockedCell;
    case 'R':
      return kRedDomino;
    case 'B':
      return kBlueDomino;
    case 'W':
      return kBrownDomino;
    case 'r':
      return kRedChip;
    case 'b':
      return kBlueChip;
    case 'w':
      return kBrownChip;
  }
  throw std::invalid_argument(std::string("unknown cell character '") + c + "'");
}

// Writes the picture onto `grid` from (1, 1) and returns its width and height through the
// arguments. Every row must be as long as the first.
inline void DrawPicture(const Picture& rows, Grid& grid, int& width, int& height) {
  if (rows.empty() || rows.size() > kMaxSide || rows[0].empty() || rows[0].size() > kMaxSide)
    throw std::invalid_argument("a picture has 1 to 9 rows of 1 to 9 cells");
  grid.Clear();
  height = static_cast<int>(rows.size());
  width = static_cast<int>(rows[0].size());
  for (int y = 1; y <= height; ++y) {
    const std::string& row = rows[static_cast<std::size_t>(y - 1)];
    if (static_cast<int>(row.size()) != width)
      throw std::invalid_argument("row " + std::to_string(y) + " has a different width");
    for (int x = 1; x <= width; ++x)
      grid(x, y) = PictureCode(row[static_cast<std::size_t>(x - 1)]);
  }
}

// A game state with the picture as Board and `turn` to move.
inline GameState StateOf(const Picture& rows, int turn = 1) {
  GameState state;
  DrawPicture(rows, state.Board, state.BoardWidth, state.BoardHeight);
  state.Turn = turn;
  return state;
}

// A library holding the pictures as boards 1, 2, ...
inline BoardLibrary LibraryOf(const std::vector<Picture>& boards) {
  BoardLibrary library;
  library.BoardCount = static_cast<int>(boards.size());
  for (int b = 1; b <= library.BoardCount; ++b) {
    DrawPicture(boards[static_cast<std::size_t>(b - 1)], library.BoardCells[b],
                library.BoardWidths[b], library.BoardHeights[b]);
  }
  return library;
}

inline Picture EmptyPicture(int width, int height) {
  return Picture(static_cast<std::size_t>(height),
                 std::string(static_cast<std::size_t>(width), 'o'));
}

// The choice procedures of a computer turn, and which one each rule and level runs for the
// first two moves of a game and for the moves after them.
enum class Procedure { kRandom, kBest, kFreeRule, kUnknown };

inline const char* Name(Procedure p) {
  switch (p) {
    case Procedure::kRandom:
      return "PickRandomMove";
    case Procedure::kBest:
      return "PickBestMove";
    case Procedure::kFreeRule:
      return "PickFreeRuleMove";
    case Procedure::kUnknown:
      break;
  }
  return "?";
}

struct PolicyRow {
  int rule, level;
  Procedure early, later;  // moves 1 and 2; moves 3 and on
};

inline constexpr PolicyRow kPolicyTable[] = {
    {kFixedRule, 1, Procedure::kRandom, Procedure::kRandom},
    {kFixedRule, 2, Procedure::kRandom, Procedure::kBest},
    {kFixedRule, 3, Procedure::kBest, Procedure::kBest},
    {kFreeRule, 1, Procedure::kRandom, Procedure::kRandom},
    {kFreeRule, 2, Procedure::kRandom, Procedure::kFreeRule},
    {kFreeRule, 3, Procedure::kFreeRule, Procedure::kFreeRule},
};

inline Procedure PolicyFor(int rule, int level, int moveNo) {
  for (const auto& row : kPolicyTable) {
    if (row.rule == rule && row.level == level)
      return moveNo <= 2 ? row.early : row.later;
  }
  throw std::invalid_argument("no policy for rule " + std::to_string(rule) + " level " +
                              std::to_string(level));
}

// Which procedure made a choice, told by the members that only it writes: the scores and
// BestCount (PickBestMove), the scores and SwapWith (PickFreeRuleMove), or CandPick alone
// (PickRandomMove). MarkUnchosen puts a mark in each before the choice.
inline constexpr int kUnwritten = -777;

inline void MarkUnchosen(Computer& c) {
  c.CandScore.fill(kUnwritten);
  c.BestCount = kUnwritten;
  c.SwapWith = kUnwritten;
  c.CandPick = kUnwritten;
}

inline Procedure Detect(const Computer& c) {
  const bool scored = c.CandScore[1] != kUnwritten;
  if (scored && c.BestCount != kUnwritten && c.SwapWith == kUnwritten)
    return Procedure::kBest;
  if (scored && c.SwapWith != kUnwritten && c.BestCount == kUnwritten)
    return Procedure::kFreeRule;
  if (!scored && c.CandPick != kUnwritten && c.BestCount == kUnwritten && c.SwapWith == kUnwritten)
    return Procedure::kRandom;
  return Procedure::kUnknown;
}

}  // namespace tatayoko::testing
