// The computer player: candidate lists, trial evaluation on the work board, and the choice.
#include "ai/computer.h"

#include <algorithm>
#include <utility>

#include "game/settings.h"

namespace tatayoko {

// Needs n of at least 1. The pick procedures here return on an empty list before drawing, and
// PickBestScored passes PickAmongBest only a score that some candidate holds.
int Computer::RandomIndex(int n) {
  return DrawIndex(random_, n);
}

int Computer::ChooseMove(int moveNo, int level) {
  ClearCandidates();
  // This list serves the empty test and the random choice. The scored choices build it again
  // through ScoreMoves, which also fills CandScore.
  ListMoves();
  // Leaving here matters because the pick procedures would keep the SlotIndex of an earlier turn,
  // and that would be returned as if it were legal.
  if (CandCount == 0)
    return -1;
  // Level 1 plays at random, level 3 scores each move, and level 2 plays at random for moves 1 and
  // 2 and scores from move 3 on.
  const bool scored = level == 3 || (level == 2 && moveNo >= 3);
  if (!scored) {
    PickRandomMove();
  } else if (settings_.PlaceRule == kFreeRule) {
    PickFreeRuleMove();
  } else {
    PickBestMove();
  }
  return SlotIndex;
}

void Computer::ClearCandidates() {
  WorkBoard.Clear();
  for (int n = 1; n <= 100; ++n) {
    CandX[n] = 0;
    CandY[n] = 0;
    CandSlot[n] = 0;
  }
}

// Copies the playing cells only. EvaluateWorkBoard also reads column 0, row 0, column BoardWidth +
// 1 and row BoardHeight + 1, which keep what WorkBoard.Clear left there.
void Computer::CopyToWorkBoard() {
  for (int x = 1; x <= state_.BoardWidth; ++x) {
    for (int y = 1; y <= state_.BoardHeight; ++y)
      WorkBoard(x, y) = state_.Board(x, y);
  }
}

// Under the fixed rule seat 1 places vertical dominoes and seat 2 horizontal ones; under the free
// rule the mover may place both, vertical ones listed first.
void Computer::ListMoves() {
  CandCount = 0;
  if (settings_.PlaceRule == kFixedRule) {
    if (state_.Turn == 1)
      ListVertMoves();
    if (state_.Turn == 2)
      ListHorizMoves();
  } else {
    ListVertMoves();
    ListHorizMoves();
  }
}

void Computer::ListVertMoves() {
  const Grid& board = state_.Board;
  for (int x = 1; x <= state_.BoardWidth; ++x) {
    for (int y = 1; y <= state_.BoardHeight - 1; ++y) {
      if (board(x, y) == kEmpty && board(x, y + 1) == kEmpty) {
        ++CandCount;
        CandX[CandCount] = x;
        CandY[CandCount] = y;
        // Vertical slots follow the horizontal ones: on a 9 by 9 board (1, 1) gives 8 + 1 + 63 =
        // 72 and (9, 8) gives 72 + 8 + 63 = 143.
        CandSlot[CandCount] = 8 * x + y + 63;
      }
    }
  }
}

void Computer::ListHorizMoves() {
  const Grid& board = state_.Board;
  for (int y = 1; y <= state_.BoardHeight; ++y) {
    for (int x = 1; x <= state_.BoardWidth - 1; ++x) {
      if (board(x, y) == kEmpty && board(x + 1, y) == kEmpty) {
        ++CandCount;
        CandX[CandCount] = x;
        CandY[CandCount] = y;
        // Horizontal slots start at 0: (1, 1) gives 8 + 1 - 9 = 0, and (8, 9) gives 72 + 8 - 9 =
        // 71, just below the first vertical slot.
        CandSlot[CandCount] = 8 * y + x - 9;
      }
    }
  }
}

void Computer::ScoreMoves() {
  CandCount = 0;
  if (settings_.PlaceRule == kFixedRule) {
    if (state_.Turn == 1)
      ScoreVertMoves();
    if (state_.Turn == 2)
      ScoreHorizMoves();
  } else {
    ScoreVertMoves();
    ScoreHorizMoves();
  }
}

void Computer::ScoreVertMoves() {
  const Grid& board = state_.Board;
  // The colour does not influence the score, since the evaluation only asks whether a cell differs
  // from kEmpty.
  const int code = settings_.DominoColor[state_.Turn];
  // One copy is enough for the whole loop because each trial puts its two cells back before the
  // next begins.
  CopyToWorkBoard();
  for (int x = 1; x <= state_.BoardWidth; ++x) {
    for (int y = 1; y <= state_.BoardHeight - 1; ++y) {
      if (board(x, y) != kEmpty || board(x, y + 1) != kEmpty)
        continue;
      WorkBoard(x, y) = code;
      WorkBoard(x, y + 1) = code;
      ++CandCount;
      CandX[CandCount] = x;
      CandY[CandCount] = y;
      CandSlot[CandCount] = 8 * x + y + 63;
      EvaluateWorkBoard();
      // Score is overwritten by the next evaluation, so it is saved with its candidate at once.
      CandScore[CandCount] = Score;
      WorkBoard(x, y) = board(x, y);
      WorkBoard(x, y + 1) = board(x, y + 1);
    }
  }
}

void Computer::ScoreHorizMoves() {
  const Grid& board = state_.Board;
  const int code = settings_.DominoColor[state_.Turn];
  CopyToWorkBoard();
  for (int y = 1; y <= state_.BoardHeight; ++y) {
    for (int x = 1; x <= state_.BoardWidth - 1; ++x) {
      if (board(x, y) != kEmpty || board(x + 1, y) != kEmpty)
        continue;
      WorkBoard(x, y) = code;
      WorkBoard(x + 1, y) = code;
      ++CandCount;
      CandX[CandCount] = x;
      CandY[CandCount] = y;
      CandSlot[CandCount] = 8 * y + x - 9;
      EvaluateWorkBoard();
      CandScore[CandCount] = Score;
      WorkBoard(x, y) = board(x, y);
      WorkBoard(x + 1, y) = board(x + 1, y);
    }
  }
}

void Computer::EvaluateWorkBoard() {
  Score = 0;
  VertTotal = SafeVert = IsoVert = 0;
  HorizTotal = SafeHoriz = IsoHoriz = 0;
  const Grid& w = WorkBoard;
  auto taken = [&w](int x, int y) { return w(x, y) != kEmpty; };
  for (int x = 1; x <= state_.BoardWidth; ++x) {
    for (int y = 1; y <= state_.BoardHeight - 1; ++y) {
      if (taken(x, y) || taken(x, y + 1))
        continue;
      ++VertTotal;
      // With both side columns taken along the pair, no horizontal domino can use either cell.
      if (taken(x - 1, y) && taken(x - 1, y + 1) && taken(x + 1, y) && taken(x + 1, y + 1)) {
        ++SafeVert;
        // Taken ends as well mean that no other vertical placement overlaps this one.
        if (taken(x, y - 1) && taken(x, y + 2))
          ++IsoVert;
      }
    }
  }
  for (int y = 1; y <= state_.BoardHeight; ++y) {
    for (int x = 1; x <= state_.BoardWidth - 1; ++x) {
      if (taken(x, y) || taken(x + 1, y))
        continue;
      ++HorizTotal;
      if (taken(x, y - 1) && taken(x + 1, y - 1) && taken(x, y + 1) && taken(x + 1, y + 1)) {
        ++SafeHoriz;
        if (taken(x - 1, y) && taken(x + 2, y))
          ++IsoHoriz;
      }
    }
  }
  if (settings_.PlaceRule == kFixedRule) {
    // An isolated placement is also a safe one, so it counts 1 + 1 = 2. A walled column of three
    // empty cells holds two overlapping safe placements, neither isolated, and also gives 2.
    const int vert = SafeVert + IsoVert;
    const int horiz = SafeHoriz + IsoHoriz;
    // Turn is still the seat whose move is on trial, so a higher score is better for the mover.
    if (state_.Turn == 1)
      Score = vert - horiz;
    if (state_.Turn == 2)
      Score = horiz - vert;
  } else {
    // Under the free rule the score is the number of placements left for the opponent; 0 leaves
    // none.
    Score = VertTotal + HorizTotal;
  }
}

// With an empty list the choice procedures leave SlotIndex alone; ChooseMove reports -1.
void Computer::PickRandomMove() {
  if (CandCount == 0)
    return;
  CandPick = RandomIndex(CandCount);
  SlotIndex = CandSlot[CandPick];
}

void Computer::PickBestMove() {
  ScoreMoves();
  PickBestScored();
}

void Computer::PickBestScored() {
  // Going downwards makes the first hit the highest score within the range, and PickAmongBest then
  // draws among all candidates that share it.
  for (int s = 10; s >= -10; --s) {
    for (int n = 1; n <= CandCount; ++n) {
      if (CandScore[n] == s) {
        PickAmongBest(s);
        return;
      }
    }
  }
  // No score within -10..10: the search alone would choose nothing and leave SlotIndex as
  // it was, so take one of the candidates with the highest score instead.
  if (CandCount == 0)
    return;
  int best = CandScore[1];
  for (int n = 2; n <= CandCount; ++n)
    best = std::max(best, CandScore[n]);
  PickAmongBest(best);
}

void Computer::PickAmongBest(int s) {
  BestCount = 0;
  for (int n = 1; n <= CandCount; ++n) {
    if (CandScore[n] == s)
      BestList[++BestCount] = CandSlot[n];
  }
  BestPick = RandomIndex(BestCount);
  SlotIndex = BestList[BestPick];
}

void Computer::PickFreeRuleMove() {
  ScoreMoves();
  PickFreeRuleScored();
}

void Computer::PickFreeRuleScored() {
  if (CandCount == 0)
    return;
  // Shuffling first lets the searches below take the first match without favouring the listing
  // order. The four arrays are swapped with the same index so that each candidate keeps its own
  // score and slot.
  for (int n = 1; n <= CandCount; ++n) {
    SwapWith = RandomIndex(CandCount);
    std::swap(CandX[n], CandX[SwapWith]);
    std::swap(CandY[n], CandY[SwapWith]);
    std::swap(CandScore[n], CandScore[SwapWith]);
    std::swap(CandSlot[n], CandSlot[SwapWith]);
  }
  for (int n = 1; n <= CandCount; ++n) {
    // A score of 0 leaves the opponent without a placement, so it is taken before anything else.
    if (CandScore[n] == 0) {
      SlotIndex = CandSlot[n];
      return;
    }
  }
  for (int n = 1; n <= CandCount; ++n) {
    // A score of 1 leaves a single placement, which the opponent could take to leave none. With
    // scores 1, 4, 1 the candidate with 4 is chosen.
    if (CandScore[n] != 1) {
      SlotIndex = CandSlot[n];
      return;
    }
  }
  // Reached only when each candidate scores 1.
  CandPick = RandomIndex(CandCount);
  SlotIndex = CandSlot[CandPick];
}

}  // namespace tatayoko
