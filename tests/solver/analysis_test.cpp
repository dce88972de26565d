// Game review and chip fairness, checked against the plain search and against the game's own
// chip laying.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/rules.h"
#include "game/settings.h"
#include "platform/headless_platform.h"
#include "solver/chip_fairness.h"
#include "solver/review.h"
#include "solver/solver.h"
#include "tests/solver/reference_search.h"
#include "tests/support/board_picture.h"
#include "tests/support/random_board.h"
#include "tests/support/recording_view.h"

namespace tatayoko {
namespace {

using testing::LegalSlots;
using testing::LibraryOf;
using testing::RandomBoard;
using testing::ReferenceSearch;
using testing::SmallBoard;
using testing::WithDomino;

// A board with holes, chips and dominoes.
SmallBoard SmallRandomBoard(std::mt19937& rng, int maxSide, int maxEmpty) {
  return RandomBoard(rng, maxSide, maxEmpty, 35, {kNoCell, kBlueDomino, kRedChip, kBlockedCell});
}

// There are no draws: if the player to move cannot win, the other seat does, and 3 - turn swaps
// seats 1 and 2.
int ReferenceWinner(ReferenceSearch& reference, const Grid& board, int turn) {
  return reference.MoverWins(board, turn) ? turn : 3 - turn;
}

// Every move of many random games, finished and unfinished, against the plain search: the
// winner before and after, the verdict on the move and the alternative offered.
TEST(Review, AgreesWithPlainSearchOnEveryMoveOfRandomGames) {
  std::mt19937 rng(4401);
  int reviewedMoves = 0;
  int givenAway = 0;
  for (int rule : {kFixedRule, kFreeRule}) {
    for (int game = 0; game < 300; ++game) {
      const SmallBoard b = SmallRandomBoard(rng, 5, 14);
      // The reference is built for one board size and one rule, so each game gets its own.
      ReferenceSearch reference(b.width, b.height, rule);
      solver::ReviewRequest request;
      request.board = b.cells;
      request.width = b.width;
      request.height = b.height;
      request.placeRule = rule;
      Grid board = b.cells;
      // This list stays one longer than the moves: positions[k] is the board before move k
      // (counted from 0) and positions[k + 1] the board after it.
      std::vector<Grid> positions{board};
      // Two games in three run until the player to move has no legal slot; the others may also
      // stop before any move, with a chance of one in four.
      const bool finish = game % 3 != 0;
      for (int turn = 1;; turn = 3 - turn) {
        const auto slots = LegalSlots(board, b.width, b.height, rule, turn);
        if (slots.empty() || (!finish && rng() % 4 == 0))
          break;
        const int slot = slots[rng() % slots.size()];
        request.moves.push_back(slot);
        board = WithDomino(board, slot);
        positions.push_back(board);
      }
      if (request.moves.empty())
        continue;
      SCOPED_TRACE("rule " + std::to_string(rule) + ", game " + std::to_string(game));
      std::vector<solver::MoveReview> streamed;
      const auto reviews =
          solver::ReviewGame(request, [&](const solver::MoveReview& r) { streamed.push_back(r); });
      ASSERT_EQ(reviews.size(), request.moves.size());
      for (std::size_t k = 0; k < reviews.size(); ++k) {
        const auto& r = reviews[k];
        const int seat = k % 2 == 0 ? 1 : 2;
        const int before = ReferenceWinner(reference, positions[k], seat);
        // After the move the other seat is to play, so the reference is asked from that side.
        const int after = ReferenceWinner(reference, positions[k + 1], 3 - seat);
        EXPECT_EQ(r.number, static_cast<int>(k + 1));
        EXPECT_EQ(r.seat, seat);
        EXPECT_EQ(r.slot, request.moves[k]);
        EXPECT_EQ(r.before, before) << "move " << k + 1;
        EXPECT_EQ(r.after, after) << "move " << k + 1;
        EXPECT_EQ(r.gaveAway, before == seat && after != seat) << "move " << k + 1;
        // The request sets no time limit of its own, and these small boards must be decided in
        // full.
        EXPECT_FALSE(r.gaveAwayUnknown);
        // A move gives the win away when its own seat was winning before it and is not afterwards.
        // Only then is an alternative expected; otherwise the field holds -1.
        if (before == seat && after != seat) {
          ASSERT_GE(r.alternative, 0) << "move " << k + 1;
          const auto legal = LegalSlots(positions[k], b.width, b.height, rule, seat);
          ASSERT_NE(std::find(legal.begin(), legal.end(), r.alternative), legal.end());
          // Several moves may win, so no particular slot is demanded: the alternative must be
          // legal and must leave the opponent in a lost position.
          EXPECT_FALSE(reference.MoverWins(WithDomino(positions[k], r.alternative), 3 - seat));
        } else {
          EXPECT_EQ(r.alternative, -1) << "move " << k + 1;
        }
        EXPECT_EQ(streamed[k].before, r.before);
        EXPECT_EQ(streamed[k].after, r.after);
        ++reviewedMoves;
        givenAway += r.gaveAway;
      }
    }
  }
  // Random games give wins away often; the check must have seen both kinds of move.
  EXPECT_GT(reviewedMoves, 1000);
  // Without enough moves of this kind, the branch that checks alternatives would pass while hardly
  // being run.
  EXPECT_GT(givenAway, 100);
}

TEST(Review, PositionsNotDecidedInTimeAreUnknown) {
  solver::ReviewRequest request;
  const auto library = LibraryOf({testing::EmptyPicture(9, 9)});
  request.board = library.BoardCells[1];
  request.width = 9;
  request.height = 9;
  request.placeRule = kFixedRule;
  // Vertical for player 1, then horizontal for player 2: both are legal under the fixed rule, so
  // the review gets as far as the search and runs out of time there.
  request.moves = {VerticalSlot(5, 4), HorizontalSlot(1, 1)};
  request.timeLimitSeconds = 0.001;
  const auto reviews = solver::ReviewGame(request);
  ASSERT_EQ(reviews.size(), 2u);
  for (const auto& r : reviews) {
    EXPECT_EQ(r.before, solver::kUnknownWinner);
    EXPECT_EQ(r.after, solver::kUnknownWinner);
    // With no known winner the move is not blamed; the separate flag tells "not known" from "did
    // not give the win away".
    EXPECT_FALSE(r.gaveAway);
    EXPECT_TRUE(r.gaveAwayUnknown);
    EXPECT_EQ(r.alternative, -1);
  }
}

TEST(Review, IllegalMovesAreRefusedByNumber) {
  // 3 by 2, all empty: slot 72 is the vertical at (1,1), 0 the horizontal at (1,1).
  struct Case {
    const char* name;
    int rule;
    std::vector<int> moves;
    // The number of the refused move, counted from 1, followed by a fragment that its message must
    // contain.
    int number;
    const char* says;
  };
  // Slot 2 is the horizontal at (3, 1), whose second cell would be (4, 1) on a board 3 wide. In
  // the two cases after the end, the last move also covers a filled cell: 72 and 1 fill (1, 1),
  // (1, 2), (2, 1) and (3, 1), and 88 needs (3, 1). The expected text names the end of the game,
  // so that check must come before the one for covered cells.
  const Case cases[] = {
      {"past the right edge", kFixedRule, {72, 2}, 2, "reaches past the edge of the 3 by 2 board"},
      {"past the bottom edge", kFixedRule, {73}, 1, "reaches past the edge"},
      {"covered cell", kFixedRule, {72, 0}, 2, "covers a cell that is not empty at (1, 1)"},
      {"wrong orientation", kFixedRule, {0}, 1, "is horizontal, and under the fixed rule"},
      {"second player vertical", kFixedRule, {72, 80}, 2, "player 2 places only horizontal"},
      {"not a slot", kFreeRule, {144}, 1, "is not a slot"},
      {"after the end",
       kFixedRule,
       {72, 1, 88},
       3,
       "comes after the end of the game: player 2 won with move 2"},
      {"free rule after the end", kFreeRule, {72, 80, 88, 0}, 4, "after the end of the game"},
  };
  const auto library = LibraryOf({{"ooo", "ooo"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    solver::ReviewRequest request;
    request.board = library.BoardCells[1];
    request.width = 3;
    request.height = 2;
    request.placeRule = c.rule;
    request.moves = c.moves;
    try {
      solver::CheckMoves(request);
      ADD_FAILURE() << "accepted";
    } catch (const solver::IllegalMove& e) {
      // The message must also start with the move number and the slot, which rfind from position 0
      // tests as a prefix.
      EXPECT_EQ(e.number(), c.number);
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("move " + std::to_string(c.number) + " (slot", 0), 0u)
          << e.what();
    }
  }
}

// The chance of every layout against the game itself: every sequence of draws that its chip
// laying can take, each as likely as the next, played through the game's own start command.
TEST(ChipLayouts, ChancesAreThoseOfTheGamesOwnChipLaying) {
  const std::vector<testing::Picture> boards = {{"o#", "##"},   {"oo"},         {"oo", "o#"},
                                                {"ooo", "o.o"}, {"oo.", "ooo"}, {"oo", "oo", "oo"}};
  for (const auto& picture : boards) {
    for (int chips : {1, 2}) {
      SCOPED_TRACE(picture[0] + ", " + std::to_string(chips) + " chips");
      HeadlessPlatform platform;
      testing::RecordingView view;
      Settings settings;
      Game game(settings, platform, view);
      game.FormLoad(LibraryOf({picture}));
      // The game works on this same settings object, so changes made after FormLoad still count at
      // the next start. With people in both seats, no computer move adds dominoes to the board
      // compared below.
      settings.PlayerKind = {0, kPerson, kPerson};
      settings.ChipCount = chips;
      // The state is a reference and follows each new start, while the original board is a copy
      // taken before any chip is laid.
      const GameState& state = game.State();
      const int width = state.BoardWidth;
      const int height = state.BoardHeight;
      const Grid original = state.Board;
      int n = 0;
      for (int x = 1; x <= width; ++x) {
        for (int y = 1; y <= height; ++y)
          n += original(x, y) == kEmpty;
      }
      // Draw d of a sequence picks entry (digit d) of n, the last draw one of the two chips.
      std::map<std::vector<std::pair<int, int>>, int> seen;
      // There are n draws with n outcomes each and a last one with two, so 2 * n^n sequences: 6250
      // for five empty cells and 93312 for six.
      long sequences = 2;
      for (int i = 0; i < n; ++i)
        sequences *= n;
      for (long s = 0; s < sequences; ++s) {
        // The number s is read as digits in base n, lowest first, and what is left over picks the
        // last draw. For n = 2, s = 5 gives the digits 1 and 0 and leaves 1, so the script is
        // 0.75, 0.25, 0.75.
        long rest = s;
        for (int i = 0; i < n; ++i) {
          // Adding 0.5 aims at the middle of the digit's share of the range, so rounding cannot
          // tip the draw into a neighbouring entry.
          platform.ScriptFraction((static_cast<double>(rest % n) + 0.5) / n);
          rest /= n;
        }
        platform.ScriptFraction(rest == 0 ? 0.25 : 0.75);
        game.StartCommand();
        // A draw left over would be taken by the next start and shift every later sequence.
        ASSERT_EQ(platform.ScriptedLeft(), 0u);
        std::vector<std::pair<int, int>> cells;
        // The cells are collected column by column. They form the map key and are compared as a
        // list with layout.cells, so both must use this order.
        for (int x = 1; x <= width; ++x) {
          for (int y = 1; y <= height; ++y) {
            // Only the places that changed are noted, not which chip lies there, so sequences that
            // differ only in the chips' colours count together.
            if (state.Board(x, y) != original(x, y))
              cells.emplace_back(x, y);
          }
        }
        ++seen[cells];
      }
      const auto layouts = solver::ChipLayouts(original, width, height, chips);
      double total = 0;
      for (const auto& layout : layouts) {
        const auto it = seen.find(layout.cells);
        ASSERT_NE(it, seen.end()) << "a layout the game never lays";
        EXPECT_NEAR(layout.chance, static_cast<double>(it->second) / sequences, 1e-12);
        total += layout.chance;
        // Erasing each match makes a layout listed twice fail the lookup, and leaves in the map
        // just those that ChipLayouts missed.
        seen.erase(it);
      }
      EXPECT_TRUE(seen.empty()) << "a layout the game lays is missing";
      EXPECT_NEAR(total, 1.0, 1e-12);
    }
  }
}

TEST(ChipLayouts, TheShuffleIsNotUniform) {
  // With the partner drawn from the whole list, the first empty cell ends in entry 1 less
  // often than one in n: on four cells, 0.25 would be uniform.
  const auto library = LibraryOf({{"oo", "oo"}});
  const auto layouts = solver::ChipLayouts(library.BoardCells[1], 2, 2, 1);
  ASSERT_EQ(layouts.size(), 4u);
  double spread = 0;
  for (const auto& layout : layouts)
    spread = std::max(spread, std::abs(layout.chance - 0.25));
  // A uniform shuffle would give a spread of 0, up to rounding.
  EXPECT_GT(spread, 0.01);
  EXPECT_TRUE(solver::ChipLayouts(LibraryOf({{"##"}}).BoardCells[1], 2, 1, 2).empty());
}

// Every layout of random small boards against the plain search, and the totals from them.
TEST(ChipFairness, AgreesWithPlainCountOverEveryLayout) {
  std::mt19937 rng(4402);
  int flips = 0;
  for (int rule : {kFixedRule, kFreeRule}) {
    for (int chips : {1, 2}) {
      for (int n = 0; n < 40; ++n) {
        const SmallBoard b = SmallRandomBoard(rng, 4, 12);
        SCOPED_TRACE("rule " + std::to_string(rule) + ", " + std::to_string(chips) +
                     " chips, board " + std::to_string(n));
        ReferenceSearch reference(b.width, b.height, rule);
        solver::ChipFairnessRequest request;
        request.board = b.cells;
        request.width = b.width;
        request.height = b.height;
        request.placeRule = rule;
        request.chips = chips;
        int streamed = 0;
        const auto fairness =
            solver::AnalyseChips(request, [&](const solver::LayoutResult&) { ++streamed; });
        // The verdict is the winner of the board without chips, with player 1 to move; each layout
        // is measured against it.
        const int verdict = ReferenceWinner(reference, b.cells, 1);
        EXPECT_EQ(fairness.verdict, verdict);
        const auto layouts = solver::ChipLayouts(b.cells, b.width, b.height, chips);
        ASSERT_EQ(fairness.results.size(), layouts.size());
        EXPECT_EQ(fairness.layouts, static_cast<int>(layouts.size()));
        EXPECT_EQ(streamed, fairness.layouts);
        // Both arrays are indexed by winner, with 0 for undecided. The reference always names seat
        // 1 or 2, so entry 0 stays zero and the comparison below also demands that every layout
        // was decided.
        std::array<int, 3> wins{};
        std::array<double, 3> chance{};
        for (std::size_t i = 0; i < layouts.size(); ++i) {
          const auto& r = fairness.results[i];
          EXPECT_EQ(r.layout.cells, layouts[i].cells);
          const int winner = ReferenceWinner(reference, solver::WithChips(b.cells, layouts[i]), 1);
          EXPECT_EQ(r.winner, winner);
          EXPECT_EQ(r.flips, winner != verdict);
          ++wins[static_cast<std::size_t>(winner)];
          chance[static_cast<std::size_t>(winner)] += layouts[i].chance;
          flips += r.flips;
        }
        EXPECT_EQ(fairness.wins, wins);
        for (std::size_t seat = 0; seat < 3; ++seat)
          EXPECT_NEAR(fairness.chance[seat], chance[seat], 1e-12);
      }
    }
  }
  EXPECT_GT(flips, 20);
}

TEST(ChipFairness, LayoutsNotDecidedInTimeAreCountedUnknown) {
  solver::ChipFairnessRequest request;
  request.board = LibraryOf({testing::EmptyPicture(9, 9)}).BoardCells[1];
  request.width = 9;
  request.height = 9;
  request.placeRule = kFixedRule;
  request.chips = 1;
  request.timeLimitSeconds = 0.001;
  const auto fairness = solver::AnalyseChips(request);
  EXPECT_EQ(fairness.verdict, solver::kUnknownWinner);
  EXPECT_EQ(fairness.layouts, 81);
  // One chip on 81 empty cells gives 81 layouts, and each must be counted exactly once, the
  // undecided ones in entry 0.
  EXPECT_EQ(fairness.wins[0] + fairness.wins[1] + fairness.wins[2], 81);
  EXPECT_GT(fairness.wins[0], 0);
  // A flip is a change from the verdict, so with the verdict unknown no layout may claim one, even
  // if its own winner was found.
  for (const auto& r : fairness.results)
    EXPECT_FALSE(r.flips);
}

}  // namespace
}  // namespace tatayoko
