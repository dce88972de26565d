// Games with computer seats, played headless through the game flow with its timed moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/rules.h"
#include "platform/headless_platform.h"
#include "tests/ai/ai_fixture.h"
#include "tests/support/recording_view.h"

namespace tatayoko {
namespace {

using testing::EmptyPicture;
using testing::LibraryOf;
using testing::Name;
using testing::Picture;
using testing::PolicyFor;
using testing::Procedure;

// Remembers when each domino was shown, by the platform's clock.
class TimedView : public testing::RecordingView {
 public:
  explicit TimedView(HeadlessPlatform& platform) : platform_(platform) {}
  void ShowDomino(int slotIndex, int code) override {
    RecordingView::ShowDomino(slotIndex, code);
    shown.push_back({slotIndex, platform_.Clock()});
  }
  struct Shown {
    int slot;
    double time;
  };
  std::vector<Shown> shown;

 private:
  HeadlessPlatform& platform_;
};

struct Table {
  Settings settings;
  HeadlessPlatform platform;
  TimedView view{platform};
  Game game{settings, platform, view};

  explicit Table(const std::vector<Picture>& boards, std::uint64_t seed = 1) : platform(seed) {
    game.FormLoad(LibraryOf(boards));
  }
  const GameState& State() const { return game.State(); }
  int CellsWith(int code) const {
    int n = 0;
    for (int x = 0; x <= 10; ++x) {
      for (int y = 0; y <= 10; ++y)
        n += State().Board(x, y) == code ? 1 : 0;
    }
    return n;
  }
};

// True when the mover has a placement after which no two neighbouring cells are empty.
bool HasImmediateWin(const GameState& s) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Placement p = DecodeSlot(slot);
    if (SecondX(p) > s.BoardWidth || SecondY(p) > s.BoardHeight || !IsOpen(s.Board, p))
      continue;
    Grid after = s.Board;
    after(p.x, p.y) = kRedDomino;
    after(SecondX(p), SecondY(p)) = kRedDomino;
    const MoveCounts counts = CountMoves(after, s.BoardWidth, s.BoardHeight);
    if (counts.VertMoves + counts.HorizMoves == 0)
      return true;
  }
  return false;
}

struct GameConfig {
  int board, level, rule, chips;
  bool brown;
  std::uint64_t seed;
};

std::string Describe(const GameConfig& c) {
  return "board " + std::to_string(c.board) + " level " + std::to_string(c.level) + " rule " +
         std::to_string(c.rule) + " chips " + std::to_string(c.chips) +
         (c.brown ? " brown" : " red/blue") + " seed " + std::to_string(c.seed);
}

// Plays one game between two computer seats and checks every move as it lands.
void PlayAndCheck(const std::vector<Picture>& boards, const GameConfig& c) {
  SCOPED_TRACE(Describe(c));
  Table t(boards, c.seed);
  Settings& settings = t.settings;
  settings.PlayerKind = {0, kComputer, kComputer};
  settings.CompLevel = c.level;
  settings.PlaceRule = c.rule;
  settings.ChipCount = c.chips;
  settings.DominoColor = c.brown ? std::array<int, 3>{0, kBrownDomino, kBrownDomino}
                                 : std::array<int, 3>{0, kRedDomino, kBlueDomino};
  t.game.BoardNumberChanged(c.board);
  const GameState& s = t.State();
  Computer& computer = t.game.GetComputer();

  // Start a little after a whole second, differently in each game.
  t.platform.SetClock(5000.0 + static_cast<double>(c.seed % 97) / 97.0);
  testing::MarkUnchosen(computer);
  t.game.StartCommand();
  double due = t.platform.Clock();
  int moves = 0;
  while (t.platform.PendingTimers() > 0) {
    // The choice for this move was made when it fell due; check it was the level's.
    const Procedure ran = testing::Detect(computer);
    const Procedure expected = PolicyFor(c.rule, c.level, s.MoveNo);
    ASSERT_EQ(ran, expected) << "move " << s.MoveNo << " ran " << Name(ran) << " not "
                             << Name(expected);
    const bool winAvailable = expected == Procedure::kFreeRule && HasImmediateWin(s);
    const Grid before = s.Board;
    const int mover = s.Turn;
    const int moveNo = s.MoveNo;
    testing::MarkUnchosen(computer);

    ASSERT_EQ(t.platform.RunTimers(1), 1);
    ++moves;
    ASSERT_LE(moves, 40);

    // The pause: the move lands on a whole second, half a second to one and a half after
    // it fell due.
    const double now = t.platform.Clock();
    EXPECT_EQ(now, std::floor(now)) << "move " << moveNo;
    EXPECT_GE(now - due, 0.5) << "move " << moveNo;
    EXPECT_LE(now - due, 1.5) << "move " << moveNo;
    due = now;

    // Exactly two neighbouring cells, empty before, now hold the mover's domino, in an
    // orientation the rule allows the mover; nothing changes outside the board.
    std::vector<std::pair<int, int>> changed;
    for (int x = 0; x <= 10; ++x) {
      for (int y = 0; y <= 10; ++y) {
        if (s.Board(x, y) != before(x, y))
          changed.push_back({x, y});
        const bool inside = x >= 1 && x <= s.BoardWidth && y >= 1 && y <= s.BoardHeight;
        if (!inside) {
          ASSERT_EQ(s.Board(x, y), kNoCell) << "outside cell " << x << "," << y;
        }
      }
    }
    ASSERT_EQ(changed.size(), 2u) << "move " << moveNo;
    const auto [x1, y1] = changed[0];
    const auto [x2, y2] = changed[1];
    const bool vertical = x1 == x2 && y2 == y1 + 1;
    ASSERT_TRUE(vertical || (y1 == y2 && x2 == x1 + 1)) << "move " << moveNo;
    for (const auto& [x, y] : changed) {
      EXPECT_EQ(before(x, y), kEmpty) << "move " << moveNo;
      EXPECT_EQ(s.Board(x, y), settings.DominoColor[mover]) << "move " << moveNo;
    }
    if (c.rule == kFixedRule) {
      EXPECT_EQ(vertical, mover == 1) << "move " << moveNo << " by seat " << mover;
    }
    const int slot = EncodeSlot({vertical ? kVertical : kHorizontal, x1, y1});
    EXPECT_EQ(t.view.dominoes[slot], settings.DominoColor[mover]) << "move " << moveNo;

    if (winAvailable) {
      EXPECT_EQ(s.Winner, mover) << "move " << moveNo << " missed a winning move";
    }
    if (s.Winner == 0) {
      EXPECT_EQ(s.Turn, 3 - mover);
      EXPECT_EQ(s.MoveNo, moveNo + 1);
    }
  }

  // The end: the winner made the last move, and the other seat has nothing left to place.
  EXPECT_FALSE(t.game.Playing());
  EXPECT_EQ(t.platform.beeps(), 3);
  const int loser = moves == 0 ? 1 : 3 - s.Turn;
  EXPECT_EQ(s.Winner, 3 - loser);
  if (moves > 0) {
    EXPECT_EQ(s.Turn, s.Winner) << "the winner made the last move";
  }
  const MoveCounts counts = CountMoves(s.Board, s.BoardWidth, s.BoardHeight);
  EXPECT_FALSE(CanMove(counts, loser, c.rule));
  EXPECT_EQ(t.view.winner, (s.Winner == 1 ? "COM1" : "COM2") + std::string("の勝ち！"));
  EXPECT_EQ(static_cast<int>(t.view.shown.size()), moves);
}

TEST(ComputerGames, EveryLevelRuleChipsAndColourPlaysLegallyToTheEnd) {
  const std::vector<Picture> boards = {
      EmptyPicture(9, 9),        {"oo.oooo", "ooo#ooo", "o.ooo.o", "ooooooo", "#oo.ooo"},
      EmptyPicture(2, 3),        {"ooooooooo", "o.o.o.o.o", "ooooooooo"},
      {"o", "o", "o", "o", "o"}, {"oo..", "oooo", "oooo", "..oo"},
  };
  std::uint64_t seed = 1000;
  for (int board = 1; board <= static_cast<int>(boards.size()); ++board) {
    for (int level = 1; level <= 3; ++level) {
      for (int rule : {kFixedRule, kFreeRule}) {
        for (int chips = 0; chips <= 2; ++chips) {
          for (bool brown : {false, true}) {
            PlayAndCheck(boards, {board, level, rule, chips, brown, ++seed});
            if (::testing::Test::HasFatalFailure())
              return;
          }
        }
      }
    }
  }
}

// More games on the full board at each level and rule, with other seeds.
TEST(ComputerGames, ManyFullBoardGames) {
  const std::vector<Picture> boards = {EmptyPicture(9, 9)};
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    for (int level = 1; level <= 3; ++level) {
      for (int rule : {kFixedRule, kFreeRule}) {
        PlayAndCheck(boards, {1, level, rule, static_cast<int>(seed % 3), seed % 2 == 0, seed});
        if (::testing::Test::HasFatalFailure())
          return;
      }
    }
  }
}

// Boards for the games between a person and the computer: an empty 3 by 3 board, a single
// row (no vertical placement), the full board, and cells without a neighbour.
const std::vector<Picture> kFlowBoards = {
    EmptyPicture(3, 3),
    EmptyPicture(4, 1),
    EmptyPicture(9, 9),
    {"o#o", "#o#"},
};

TEST(ComputerFlow, PersonsMoveIsAnsweredAfterThePause) {
  Table t(kFlowBoards);  // the default seats: a person first, the computer second
  t.platform.SetClock(200.75);
  t.game.StartCommand();
  EXPECT_EQ(t.platform.PendingTimers(), 0u);
  t.game.SlotClick(VerticalSlot(1, 1));
  EXPECT_EQ(t.State().Board(1, 1), kRedDomino);
  EXPECT_EQ(t.State().Turn, 2);
  EXPECT_TRUE(t.game.ComputerMovePending());

  // Due at 200.75: the pause ends at 202, the whole second nearest to 201.75.
  t.platform.Advance(1.0);
  EXPECT_EQ(t.CellsWith(kBlueDomino), 0);
  t.platform.Advance(0.25);
  ASSERT_EQ(t.view.shown.size(), 2u);
  EXPECT_EQ(t.view.shown[1].time, 202.0);
  EXPECT_EQ(t.CellsWith(kBlueDomino), 2);
  EXPECT_LT(t.view.shown[1].slot, kHorizontalSlotCount);
  EXPECT_EQ(t.State().Turn, 1);
  EXPECT_EQ(t.State().MoveNo, 3);
  EXPECT_FALSE(t.game.ComputerMovePending());
  EXPECT_EQ(t.platform.beeps(), 0);
}

TEST(ComputerFlow, ClicksWhileTheMoveIsPendingChangeNothing) {
  Table t(kFlowBoards);
  t.game.StartCommand();
  t.game.SlotClick(VerticalSlot(1, 1));
  ASSERT_TRUE(t.game.ComputerMovePending());
  const GameState before = t.State();
  // A horizontal place the computer's seat could take, a covered cell, a vertical place
  // (refused to the second seat), a place off the board, and an index out of range.
  for (int slot : {HorizontalSlot(2, 1), VerticalSlot(1, 1), VerticalSlot(2, 1),
                   HorizontalSlot(3, 1), 144, -1}) {
    t.game.SlotClick(slot);
  }
  EXPECT_EQ(t.State().Board, before.Board);
  EXPECT_EQ(t.State().SlotIndex, before.SlotIndex);
  EXPECT_EQ(t.State().Turn, 2);
  EXPECT_EQ(t.platform.beeps(), 0);

  t.platform.RunTimers();
  ASSERT_EQ(t.view.shown.size(), 2u);
  EXPECT_EQ(t.view.shown[1].slot, before.SlotIndex) << "the move chosen before the clicks";
  EXPECT_EQ(t.State().Turn, 1);
}

TEST(ComputerFlow, StartCommandDropsThePendingMove) {
  Table t(kFlowBoards);
  t.settings.PlayerKind = {0, kComputer, kPerson};
  t.settings.CompLevel = 1;
  t.game.BoardNumberChanged(3);
  t.platform.ScriptFractions({0.0, 0.999});  // first game (1, 1), second game (9, 8)
  t.game.StartCommand();
  ASSERT_EQ(t.State().SlotIndex, VerticalSlot(1, 1));
  t.platform.Advance(0.4);
  t.game.StartCommand();
  ASSERT_EQ(t.State().SlotIndex, VerticalSlot(9, 8));
  EXPECT_EQ(t.platform.PendingTimers(), 1u);

  t.platform.Advance(5.0);
  EXPECT_EQ(t.State().Board(1, 1), kEmpty) << "a move of the dropped game landed";
  EXPECT_EQ(t.State().Board(9, 8), kRedDomino);
  EXPECT_EQ(t.CellsWith(kRedDomino), 2);
  EXPECT_EQ(t.view.dominoes[VerticalSlot(1, 1)], 0);
  EXPECT_EQ(t.State().MoveNo, 2);
  EXPECT_EQ(t.State().Turn, 2);
}

// Each seat plays at its own level, and the shared CompLevel is left as it was.
TEST(ComputerFlow, EachSeatChoosesAtItsOwnLevel) {
  Table t(kFlowBoards);
  t.settings.PlayerKind = {0, kComputer, kComputer};
  t.game.SetSeatLevel(1, 3);
  t.game.SetSeatLevel(2, 1);
  t.game.BoardNumberChanged(3);
  Computer& computer = t.game.GetComputer();
  testing::MarkUnchosen(computer);
  t.game.StartCommand();
  int moves = 0;
  while (t.platform.PendingTimers() > 0) {
    const int seat = t.State().Turn;
    const Procedure expected = seat == 1 ? Procedure::kBest : Procedure::kRandom;
    ASSERT_EQ(testing::Detect(computer), expected) << "move " << t.State().MoveNo;
    testing::MarkUnchosen(computer);
    ASSERT_EQ(t.platform.RunTimers(1), 1);
    ASSERT_LE(++moves, 40);
  }
  EXPECT_FALSE(t.game.Playing());
  EXPECT_EQ(t.settings.CompLevel, Settings{}.CompLevel);

  // Level 0 goes back to the settings' level.
  t.game.SetSeatLevel(1, 0);
  t.settings.CompLevel = 1;
  testing::MarkUnchosen(computer);
  t.game.StartCommand();
  EXPECT_EQ(testing::Detect(computer), Procedure::kRandom);
}

// A platform whose timers cannot be stopped, so that the timer of a dropped game fires.
class UnstoppableTimers : public HeadlessPlatform {
 public:
  void CancelTimer(TimerId) override {}
};

// The dropped game's timer fires while the new game's move is pending: it must neither play
// nor make the pending move look gone, or a click could slip in before the computer's move.
TEST(ComputerFlow, StaleTimerLeavesThePendingMoveAlone) {
  Settings settings;
  UnstoppableTimers platform;
  testing::RecordingView view;
  Game game(settings, platform, view);
  game.FormLoad(LibraryOf(kFlowBoards));
  settings.PlayerKind = {0, kComputer, kPerson};
  game.BoardNumberChanged(3);
  platform.SetClock(100.4);
  game.StartCommand();  // due at 101
  platform.Advance(0.2);
  game.StartCommand();  // due at 102; the first timer still runs
  ASSERT_EQ(platform.PendingTimers(), 2u);
  platform.Advance(0.4);  // 101.0: the first game's timer fires
  EXPECT_EQ(platform.PendingTimers(), 1u);
  EXPECT_TRUE(game.ComputerMovePending());
  game.SlotClick(VerticalSlot(1, 1));  // ignored while the computer's move is pending
  EXPECT_EQ(game.State().MoveNo, 1);
  platform.Advance(1.0);
  EXPECT_EQ(game.State().MoveNo, 2);
  EXPECT_EQ(game.State().Turn, 2);
  EXPECT_FALSE(game.ComputerMovePending());
}

TEST(ComputerFlow, HeldMoveWaitsForTheLastRelease) {
  Table t(kFlowBoards);
  t.settings.PlayerKind = {0, kComputer, kPerson};
  t.platform.SetClock(10.0);
  t.game.StartCommand();
  t.game.Hold();
  t.game.Hold();
  t.platform.Advance(3.0);
  EXPECT_EQ(t.CellsWith(kRedDomino), 0);
  EXPECT_TRUE(t.game.ComputerMovePending());
  t.game.Release();
  EXPECT_EQ(t.CellsWith(kRedDomino), 0);
  t.game.Release();
  EXPECT_EQ(t.CellsWith(kRedDomino), 2);
  ASSERT_EQ(t.view.shown.size(), 1u);
  EXPECT_EQ(t.view.shown[0].time, 13.0) << "played on release, not at a later pause";
  EXPECT_FALSE(t.game.ComputerMovePending());
  EXPECT_EQ(t.State().Turn, 2);

  // A hold released before the move falls due leaves the pause as it was.
  Table u(kFlowBoards);
  u.settings.PlayerKind = {0, kComputer, kPerson};
  u.platform.SetClock(10.0);
  u.game.StartCommand();
  u.game.Hold();
  u.game.Release();
  u.platform.Advance(0.9);
  EXPECT_EQ(u.CellsWith(kRedDomino), 0);
  u.platform.Advance(0.1);
  EXPECT_EQ(u.CellsWith(kRedDomino), 2);
}

TEST(ComputerFlow, ComputerFirstMoverWithoutPlacementLosesAtOnce) {
  struct Case {
    int board, rule;
  };
  for (const Case c : {Case{2, kFixedRule}, Case{4, kFixedRule}, Case{4, kFreeRule}}) {
    SCOPED_TRACE(::testing::Message() << "board " << c.board << " rule " << c.rule);
    Table t(kFlowBoards);
    t.settings.PlayerKind = {0, kComputer, kPerson};
    t.settings.PlaceRule = c.rule;
    t.settings.CompLevel = 3;
    t.game.BoardNumberChanged(c.board);
    const Grid board = t.State().Board;
    t.game.StartCommand();
    EXPECT_EQ(t.platform.beeps(), 3);
    EXPECT_EQ(t.State().Winner, 2);
    EXPECT_EQ(t.view.winner, "YOUの勝ち！");
    EXPECT_FALSE(t.game.Playing());
    EXPECT_FALSE(t.game.ComputerMovePending());
    EXPECT_EQ(t.platform.PendingTimers(), 0u);
    EXPECT_EQ(t.State().Board, board);
  }
}

}  // namespace
}  // namespace tatayoko
