// The move choice of each level, driven by scripted random fractions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/computer.h"
#include "platform/headless_platform.h"
#include "tests/ai/ai_fixture.h"

namespace tatayoko {
namespace {

using testing::EmptyPicture;
using testing::Name;
using testing::Picture;
using testing::Procedure;
using testing::StateOf;

// A computer whose list is set by hand: entry n has CandX = CandY = n and CandSlot = 10 + n,
// so a chosen slot names the entry it came from.
struct Chooser {
  GameState state;
  Settings settings;
  HeadlessPlatform random;
  Computer computer{state, settings, random};

  void Give(const std::vector<int>& scores) {
    computer.CandCount = static_cast<int>(scores.size());
    for (int n = 1; n <= computer.CandCount; ++n) {
      computer.CandX[n] = n;
      computer.CandY[n] = n;
      computer.CandSlot[n] = 10 + n;
      computer.CandScore[n] = scores[static_cast<std::size_t>(n - 1)];
    }
    computer.SlotIndex = -99;
  }
  int ChosenEntry() const { return computer.SlotIndex - 10; }
};

std::string Describe(const std::vector<int>& scores, const std::vector<double>& fractions) {
  std::string out = "scores";
  for (int s : scores)
    out += " " + std::to_string(s);
  out += ", fractions";
  for (double f : fractions)
    out += " " + std::to_string(f);
  return out;
}

struct ChoiceCase {
  std::vector<int> scores;
  std::vector<double> fractions;  // every draw the choice makes, in order
  int entry;                      // the entry played, numbered as given
};

void RunBestCases(const std::vector<ChoiceCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.scores, c.fractions));
    Chooser ch;
    ch.Give(c.scores);
    for (double f : c.fractions)
      ch.random.ScriptFraction(f);
    ch.computer.PickBestScored();
    EXPECT_EQ(ch.ChosenEntry(), c.entry);
    EXPECT_EQ(ch.random.draws(), static_cast<int>(c.fractions.size()));
  }
}

TEST(BestMoveChoice, HighestScoreWithinTenAndMinusTen) {
  RunBestCases({
      // The two 5s are equally likely: r below one half picks the first.
      {{3, 5, 5, -2}, {0.0}, 2},
      {{3, 5, 5, -2}, {0.49}, 2},
      {{3, 5, 5, -2}, {0.5}, 3},
      {{3, 5, 5, -2}, {0.999}, 3},
      // Scores beyond the range are passed over while one lies inside it.
      {{12, 5}, {0.0}, 2},
      {{12, 5}, {0.99}, 2},
      {{-10, -11, 12}, {0.7}, 1},
      {{11, 10, -10}, {0.7}, 2},
      // All equal: r spreads evenly over every entry.
      {{-4, -4, -4, -4}, {0.0}, 1},
      {{-4, -4, -4, -4}, {0.25}, 2},
      {{-4, -4, -4, -4}, {0.74}, 3},
      {{-4, -4, -4, -4}, {0.999999}, 4},
      {{7}, {0.99}, 1},
  });
}

// No score within -10..10: a random choice among the candidates with the highest score.
TEST(BestMoveChoice, NoScoreInRangeTakesTheHighest) {
  RunBestCases({
      {{12, 15, -11, 15}, {0.0}, 2},
      {{12, 15, -11, 15}, {0.5}, 4},
      {{-13, -11, -11}, {0.5}, 3},
      {{-12, -11}, {0.0}, 2},
      {{40}, {0.3}, 1},
  });
}

TEST(BestMoveChoice, PlaysAScoredCandidateOnARealBoard) {
  // On the empty 3 by 3 board only the middle column scores 2.
  for (const auto& [r, slot] : std::vector<std::pair<double, int>>{{0.0, 80}, {0.6, 81}}) {
    Chooser ch;
    ch.state = StateOf(EmptyPicture(3, 3), 1);
    ch.random.ScriptFraction(r);
    ch.computer.PickBestMove();
    EXPECT_EQ(ch.computer.SlotIndex, slot) << "r " << r;
  }
  // Closed corridors: every score is 37 or 38, and the choice falls on the 38s, from the
  // first (1, 1) to the last (9, 8).
  for (const auto& [r, slot] : std::vector<std::pair<double, int>>{{0.0, 72}, {0.99, 143}}) {
    Chooser ch;
    ch.state = StateOf(Picture(9, "o#o#o#o#o"), 1);
    ch.random.ScriptFraction(r);
    ch.computer.PickBestMove();
    EXPECT_EQ(ch.computer.SlotIndex, slot) << "r " << r;
    EXPECT_EQ(ch.computer.BestCount, 20);
  }
}

void RunFreeCases(const std::vector<ChoiceCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.scores, c.fractions));
    Chooser ch;
    ch.Give(c.scores);
    for (double f : c.fractions)
      ch.random.ScriptFraction(f);
    ch.computer.PickFreeRuleScored();
    EXPECT_EQ(ch.ChosenEntry(), c.entry);
    EXPECT_EQ(ch.random.draws(), static_cast<int>(c.fractions.size()));
  }
}

// Fractions n/CandCount leave the order as it is; all zeros turn a, b, c, d into d, a, b, c.
TEST(FreeRuleChoice, WinningMoveFirstInShuffledOrder) {
  RunFreeCases({
      {{2, 0, 1, 0}, {0.0, 0.25, 0.5, 0.75}, 2},
      {{2, 0, 1, 0}, {0.0, 0.0, 0.0, 0.0}, 4},
      {{2, 0}, {0.0, 0.5}, 2},
      {{0, 3, 3}, {0.99, 0.99, 0.99}, 1},
  });
}

TEST(FreeRuleChoice, AvoidsLeavingOneLastPlacement) {
  RunFreeCases({
      {{1, 1, 3}, {0.0, 0.34, 0.67}, 3},
      {{1, 1, 3}, {0.99, 0.0, 0.5}, 3},
      {{1, 2, 1, 4}, {0.0, 0.25, 0.5, 0.75}, 2},
      {{1, 2, 1, 4}, {0.0, 0.0, 0.0, 0.0}, 4},
  });
}

TEST(FreeRuleChoice, AllOnesDrawOnceMore) {
  RunFreeCases({
      {{1, 1, 1}, {0.0, 0.34, 0.67, 0.0}, 1},
      {{1, 1, 1}, {0.0, 0.34, 0.67, 0.67}, 3},
      {{1, 1, 1}, {0.0, 0.0, 0.0, 0.0}, 3},
      {{1}, {0.7, 0.3}, 1},
  });
}

TEST(FreeRuleChoice, SingleCandidateIsPlayedWhateverItsScore) {
  RunFreeCases({
      {{0}, {0.9}, 1},
      {{5}, {0.9}, 1},
      {{1}, {0.9, 0.9}, 1},
  });
}

TEST(FreeRuleChoice, ShuffleMovesWholeEntries) {
  Chooser ch;
  ch.Give({2, 0, 1, 0});
  ch.random.ScriptFractions({0.0, 0.0, 0.0, 0.0});
  ch.computer.PickFreeRuleScored();
  const int order[] = {0, 4, 1, 2, 3};
  const int scores[] = {0, 2, 0, 1, 0};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(ch.computer.CandSlot[n], 10 + order[n]) << "entry " << n;
    EXPECT_EQ(ch.computer.CandX[n], order[n]) << "entry " << n;
    EXPECT_EQ(ch.computer.CandY[n], order[n]) << "entry " << n;
    EXPECT_EQ(ch.computer.CandScore[n], scores[order[n]]) << "entry " << n;
  }
}

TEST(RandomChoice, IndexFromTheFraction) {
  const std::pair<double, int> cases[] = {{0.0, 1}, {0.33, 1}, {0.34, 2}, {0.67, 3}, {0.9999, 3}};
  for (const auto& [r, entry] : cases) {
    Chooser ch;
    ch.Give({5, 5, 5});
    ch.random.ScriptFraction(r);
    ch.computer.PickRandomMove();
    EXPECT_EQ(ch.computer.CandPick, entry) << "r " << r;
    EXPECT_EQ(ch.ChosenEntry(), entry) << "r " << r;
  }
  Chooser single;
  single.Give({0});
  single.random.ScriptFraction(0.999);
  single.computer.PickRandomMove();
  EXPECT_EQ(single.computer.CandPick, 1);
}

TEST(LevelPolicy, ProcedureByRuleLevelAndMoveNumber) {
  for (const auto& row : testing::kPolicyTable) {
    for (int moveNo : {1, 2, 3, 4, 17}) {
      const Procedure expected = moveNo <= 2 ? row.early : row.later;
      SCOPED_TRACE(::testing::Message() << "rule " << row.rule << " level " << row.level << " move "
                                        << moveNo << ": " << Name(expected));
      Chooser ch;
      ch.state = StateOf(EmptyPicture(3, 3), 2 - moveNo % 2);
      ch.settings.PlaceRule = row.rule;
      ch.settings.CompLevel = row.level;
      testing::MarkUnchosen(ch.computer);
      const int slot = ch.computer.ChooseMove(moveNo, ch.settings.CompLevel);
      EXPECT_EQ(slot, ch.computer.SlotIndex);
      const int count = ch.computer.CandCount;
      ASSERT_EQ(count, row.rule == kFreeRule ? 12 : 6);
      const Procedure ran = testing::Detect(ch.computer);
      EXPECT_EQ(ran, expected) << "ran " << Name(ran);
      EXPECT_EQ(ch.random.draws(), expected == Procedure::kFreeRule ? count : 1);
    }
  }
}

TEST(LevelPolicy, NoPlacementChoosesNothing) {
  for (int level = 1; level <= 3; ++level) {
    for (int rule : {kFixedRule, kFreeRule}) {
      Chooser ch;
      ch.state = StateOf(rule == kFixedRule ? EmptyPicture(4, 1) : Picture{"o#o", "#o#"}, 1);
      ch.settings.CompLevel = level;
      ch.settings.PlaceRule = rule;
      ch.computer.SlotIndex = 55;
      EXPECT_EQ(ch.computer.ChooseMove(3, ch.settings.CompLevel), -1)
          << "level " << level << " rule " << rule;
      EXPECT_EQ(ch.computer.SlotIndex, 55);
      EXPECT_EQ(ch.random.draws(), 0);
    }
  }
}

}  // namespace
}  // namespace tatayoko
