// The level policy of the computer player and a way to tell which choice procedure ran.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "ai/computer.h"
#include "game/board_file.h"
#include "game/game_state.h"
#include "game/settings.h"
#include "game/types.h"
#include "tests/support/board_picture.h"

namespace tatayoko::testing {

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
