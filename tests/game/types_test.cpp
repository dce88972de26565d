// The slot coding, the cell picture numbering and the start-up texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/game.h"
#include "game/types.h"
#include "platform/headless_platform.h"
#include "tests/support/recording_view.h"

namespace tatayoko {
namespace {

// One row of the slot table: a slot number, then the orientation and both cells of the domino, in
// coordinates that start at 1.
struct SlotCase {
  int slot;
  int orientation;
  int x1, y1, x2, y2;
};

// Slots 0 to 71 are horizontal and run row by row, eight to a row; 72 to 143 are vertical and run
// column by column, eight to a column. Slot 80 is 72 + 8, so it is the top place of column 2. The
// rows take the ends of both ranges and the points where a row or column wraps.
TEST(SlotCoding, TableOfPlaces) {
  const SlotCase cases[] = {
      {0, kHorizontal, 1, 1, 2, 1},  {7, kHorizontal, 8, 1, 9, 1}, {8, kHorizontal, 1, 2, 2, 2},
      {71, kHorizontal, 8, 9, 9, 9}, {72, kVertical, 1, 1, 1, 2},  {79, kVertical, 1, 8, 1, 9},
      {80, kVertical, 2, 1, 2, 2},   {143, kVertical, 9, 8, 9, 9},
  };
  for (const auto& c : cases) {
    const Placement p = DecodeSlot(c.slot);
    EXPECT_EQ(p.orientation, c.orientation) << "slot " << c.slot;
    EXPECT_EQ(p.x, c.x1) << "slot " << c.slot;
    EXPECT_EQ(p.y, c.y1) << "slot " << c.slot;
    EXPECT_EQ(SecondX(p), c.x2) << "slot " << c.slot;
    EXPECT_EQ(SecondY(p), c.y2) << "slot " << c.slot;
  }
}

TEST(SlotCoding, EncodeInvertsDecodeForEverySlot) {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const Placement p = DecodeSlot(slot);
    EXPECT_EQ(EncodeSlot(p), slot);
    // A lower bound on the first cell and an upper bound on the second keep both on the board,
    // since the second lies right of or below the first.
    EXPECT_GE(p.x, 1);
    EXPECT_GE(p.y, 1);
    EXPECT_LE(SecondX(p), kMaxSide);
    EXPECT_LE(SecondY(p), kMaxSide);
  }
}

TEST(CellPictures, IndexRunsRowByRow) {
  EXPECT_EQ(CellPictureIndex(1, 1), 0);
  EXPECT_EQ(CellPictureIndex(9, 1), 8);
  EXPECT_EQ(CellPictureIndex(1, 2), 9);
  EXPECT_EQ(CellPictureIndex(9, 9), 80);
}

TEST(StartUp, DefaultsAndMoveLabels) {
  HeadlessPlatform platform;
  testing::RecordingView view;
  Settings settings;
  settings.PlayerKind = {0, 1, 1};  // a previous run's choice is not kept
  settings.CompLevel = 3;
  Game game(settings, platform, view);
  // The program's start-up, with a board file of one empty 9 by 9 board beside it.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tatayoko-startup-" + std::to_string(::getpid()));
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  std::filesystem::create_directories(folder);
  {
    // The inner block closes the stream, so the whole file is written out before FormLoad reads
    // it.
    std::ofstream file(folder / kBoardFileName);
    file << "1\n9 9\n";
    for (int y = 1; y <= 9; ++y)
      file << "1 1 1 1 1 1 1 1 1\n";
  }
  platform.SetProgramFolder(folder.string());
  const bool started = game.FormLoad();
  // The folder goes before the assertion, because a failed ASSERT leaves the test at once.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(started);

  // This compares the caller's own object, so FormLoad has to reset it in place.
  EXPECT_EQ(settings, Settings{});
  EXPECT_EQ(settings.PlayerKind[1], kPerson);
  EXPECT_EQ(settings.PlayerKind[2], kComputer);
  EXPECT_EQ(platform.seedCalls(), 1);
  const GameState& s = game.State();
  // Single-digit labels use full-width digits, while 10 and above use ordinary ones.
  EXPECT_EQ(s.MoveLabels[1], "１");
  EXPECT_EQ(s.MoveLabels[9], "９");
  EXPECT_EQ(s.MoveLabels[10], "10");
  EXPECT_EQ(s.MoveLabels[50], "50");
  EXPECT_EQ(s.MoveLabels[0], "");
  EXPECT_EQ(s.BoardNo, 1);
  EXPECT_EQ(s.MoveNo, 1);
  EXPECT_EQ(view.shownMoveNo, 1);
  EXPECT_FALSE(view.slotsShown);
  EXPECT_FALSE(view.namesShown);
  EXPECT_FALSE(view.winnerShown);
  // One step past the 9 by 9 board reads "no cell".
  EXPECT_EQ(s.Board(10, 5), kNoCell);
  EXPECT_EQ(s.Board(5, 10), kNoCell);
  EXPECT_EQ(view.cells[CellPictureIndex(9, 9)], kEmpty);
}

// The start-up with a library already read leaves the caller's settings as they are.
TEST(StartUp, GivenLibraryKeepsTheCallersSettings) {
  HeadlessPlatform platform;
  testing::RecordingView view;
  Settings settings;
  settings.PlayerKind = {0, kComputer, kComputer};
  settings.CompLevel = 3;
  settings.PlaceRule = kFreeRule;
  const Settings chosen = settings;
  Game game(settings, platform, view);
  BoardLibrary library;
  library.BoardCount = 1;
  library.BoardWidths[1] = 2;
  library.BoardHeights[1] = 1;
  library.BoardCells[1](1, 1) = kEmpty;
  library.BoardCells[1](2, 1) = kEmpty;
  game.FormLoad(library);
  EXPECT_EQ(settings, chosen);
  EXPECT_EQ(game.State().PlayerNames[1], "COM1");
}

}  // namespace
}  // namespace tatayoko
