// The course of a game; see game.h for the turn protocol.
#include "game/game.h"

#include <cmath>
#include <utility>

#include "game/rules.h"
#include "platform/program_folder.h"

namespace tatayoko {
namespace {

constexpr int kComputerPauseSeconds = 1;
constexpr int kEndOfGameBeeps = 3;
constexpr char kWinSuffix[] = "の勝ち！";

}  // namespace

Game::Game(Settings& settings, Platform& platform, GameView& view)
    : settings_(settings),
      platform_(platform),
      view_(view),
      computer_(state_, settings_, platform_) {}

// Restores default settings before anything reads them, since ResetGame takes the player names
// from PlayerKind. When the board file fails, LoadBoards has already reported the error and no
// board is drawn.
bool Game::FormLoad() {
  BeginStartUp();
  settings_ = Settings{};
  if (!LoadBoards())
    return false;
  ShowFirstBoard();
  return true;
}

// Keeps the caller's settings and reads no file, so unlike the other overload it has no failure to
// return.
void Game::FormLoad(const BoardLibrary& library) {
  BeginStartUp();
  library_ = library;
  ShowFirstBoard();
}

// The start-up steps before the board file is read: generator and texts.
void Game::BeginStartUp() {
  platform_.SeedRandom();
  state_.Turn = 1;
  state_.BoardNo = 1;
  FillMoveLabels();
}

// The start-up steps after the library is there: board 1 on an empty window.
void Game::ShowFirstBoard() {
  // ResetGame clears the cells and the window but keeps BoardNo, so SelectBoard must fill the
  // cells after it and DrawBoard come last.
  ResetGame();
  SelectBoard();
  DrawBoard();
}

void Game::FillMoveLabels() {
  static constexpr const char* kFullWidthDigits[] = {"１", "２", "３", "４", "５",
                                                     "６", "７", "８", "９"};
  state_.MoveLabels[0].clear();
  // Labels are indexed by move number: 1 to 9 are full-width digits, from 10 on ordinary ones, and
  // entry 0 stays empty.
  for (int n = 1; n <= kMaxMoveLabel; ++n) {
    state_.MoveLabels[n] = n <= 9 ? kFullWidthDigits[n - 1] : std::to_string(n);
  }
}

std::string BoardFilePath(const std::string& programFolder) {
  return WithSeparator(programFolder) + kBoardFileName;
}

std::string Game::MyPath() {
  return WithSeparator(platform_.ProgramFolder());
}

bool Game::LoadBoards() {
  const BoardFileResult result = ReadBoardFile(BoardFilePath(MyPath()));
  if (!result.ok()) {
    platform_.FatalError(result.error->Text());
    return false;
  }
  library_ = *result.library;
  return true;
}

// Expects a boardNo from 1 to BoardCount and does not check it. Clearing the whole grid first
// keeps cells of a larger earlier board from staying outside the new edges.
void SelectBoard(const BoardLibrary& library, int boardNo, GameState& state) {
  state.BoardNo = boardNo;
  state.BoardWidth = library.BoardWidths[boardNo];
  state.BoardHeight = library.BoardHeights[boardNo];
  state.Board.Clear();
  for (int x = 1; x <= state.BoardWidth; ++x) {
    for (int y = 1; y <= state.BoardHeight; ++y)
      state.Board(x, y) = library.BoardCells[boardNo](x, y);
  }
}

void Game::SelectBoard() {
  tatayoko::SelectBoard(library_, state_.BoardNo, state_);
}

// Leaves Winner alone: CheckWinner sets it anew after each domino, before HandOver reads it.
void Game::ResetGame() {
  state_.Turn = 1;
  state_.MoveNo = 1;
  view_.SetOptionsMenuEnabled(true);
  state_.Board.Clear();
  view_.ClearWindow();
  const int first = settings_.PlayerKind[1];
  const int second = settings_.PlayerKind[2];
  auto& names = state_.PlayerNames;
  if (first == kPerson && second == kComputer)
    names[1] = "YOU", names[2] = "COM";
  if (first == kComputer && second == kPerson)
    names[1] = "COM", names[2] = "YOU";
  if (first == kPerson && second == kPerson)
    names[1] = "Human1", names[2] = "Human2";
  if (first == kComputer && second == kComputer)
    names[1] = "COM1", names[2] = "COM2";
}

void Game::DrawBoard() {
  view_.ShowBoardNo();
  view_.ShowMoveNo(state_.MoveNo);
  for (int x = 1; x <= state_.BoardWidth; ++x) {
    for (int y = 1; y <= state_.BoardHeight; ++y)
      DrawCell(x, y);
  }
}

void Game::DrawCell(int x, int y) {
  const int code = state_.Board(x, y);
  if (code == kNoCell)
    return;  // a hole: the window's green shows through
  view_.ShowCell(x, y, code);
}

void Game::BoardNumberChanged(int value) {
  if (value < 1)
    value = 1;
  if (value > library_.BoardCount)
    value = library_.BoardCount;
  state_.BoardNo = value;
  // The scroll bar is disabled during a game; should a change come anyway, the game is over.
  CancelComputerMove();
  // A timer callback carries the number it was started under, so one that still arrives after this
  // finds a mismatch in OnComputerMoveDue and does nothing.
  ++generation_;
  playing_ = false;
  view_.ShowBoardNo();
  ResetGame();
  SelectBoard();
  DrawBoard();
}

void Game::StartCommand() {
  CancelComputerMove();
  ++generation_;
  view_.SetBoardChoiceEnabled(false);
  ResetGame();
  SelectBoard();
  DrawBoard();
  view_.ShowPlayerNames(state_.PlayerNames[1], state_.PlayerNames[2]);
  // Must follow ResetGame, which enables this menu.
  view_.SetOptionsMenuEnabled(false);
  // Chips go down before the moves are counted, because they take cells and may leave the first
  // player without a move.
  if (settings_.ChipCount != 0)
    PlaceChips();
  view_.ShowSlots();
  // Set before the first-turn test, since a loss there runs EndGame, which sets it back to false.
  playing_ = true;

  // The player who cannot place a domino on their turn loses, also on the first turn.
  const MoveCounts counts = CountMoves(state_.Board, state_.BoardWidth, state_.BoardHeight);
  if (!CanMove(counts, state_.Turn, settings_.PlaceRule)) {
    LoseForNoMove();
    return;
  }
  if (settings_.PlayerKind[state_.Turn] == kComputer)
    ComputerTurn();
}

void Game::ExitCommand() {
  platform_.Quit();
}

void Game::LoseForNoMove() {
  // 3 - Turn gives the other seat: 1 becomes 2 and 2 becomes 1.
  state_.Winner = 3 - state_.Turn;
  for (int i = 0; i < kEndOfGameBeeps; ++i)
    platform_.Beep();
  EndGame();
}

void Game::SlotClick(int index) {
  // The seat to move is the computer's and its move is on its way.
  if (ComputerMovePending())
    return;
  if (index < 0 || index >= kSlotCount)
    return;

  // Overwrites SlotIndex even for a click that is refused below. The check for a pending computer
  // move must therefore come first, as PlayChosenMove later plays whatever SlotIndex holds.
  Record(index);
  const Placement p = DecodeSlot(index);
  // A domino that would reach past the board's right or bottom edge: silently nothing.
  if ((p.orientation == kHorizontal && p.x >= state_.BoardWidth) ||
      (p.orientation == kVertical && p.y >= state_.BoardHeight)) {
    return;
  }
  if (!IsOpen(state_.Board, p)) {
    platform_.Beep();
    return;
  }
  if (!MayPlace(p.orientation, state_.Turn, settings_.PlaceRule)) {
    platform_.Beep();
    return;
  }
  PlaceDomino(p);
  HandOver();
}

// Runs after PlaceDomino has set Winner, and either ends the game or passes the turn. ComputerTurn
// only chooses a move and starts a timer, so two computers play on from callback to callback.
void Game::HandOver() {
  if (state_.Winner != 0) {
    for (int i = 0; i < kEndOfGameBeeps; ++i)
      platform_.Beep();
    EndGame();
    return;
  }
  state_.Turn = 3 - state_.Turn;
  if (settings_.PlayerKind[state_.Turn] == kComputer)
    ComputerTurn();
}

void Game::Record(int slotIndex) {
  const Placement p = DecodeSlot(slotIndex);
  state_.SlotIndex = slotIndex;
  state_.Orientation = p.orientation;
  state_.PosX = p.x;
  state_.PosY = p.y;
}

// Does not test the placement; callers must have done so. The order label is drawn before MoveNo
// goes up, so the first domino is labelled 1, and after a winning domino MoveNo stays at that
// domino's number.
void Game::PlaceDomino(const Placement& p) {
  auto& s = state_;
  const int code = settings_.DominoColor[s.Turn];
  const int slotIndex = EncodeSlot(p);
  s.Board(p.x, p.y) = code;
  s.Board(SecondX(p), SecondY(p)) = code;
  view_.ShowDomino(slotIndex, code);
  if (settings_.ShowOrder == 1)
    ShowOrderLabel(slotIndex);
  CheckWinner();
  if (s.Winner == 0) {
    ++s.MoveNo;
    view_.ShowMoveNo(s.MoveNo);
  }
}

void Game::ShowOrderLabel(int slotIndex) {
  const int n = state_.MoveNo;
  const std::string text = n >= 1 && n <= kMaxMoveLabel ? state_.MoveLabels[n] : std::to_string(n);
  view_.ShowOrderLabel(slotIndex, text);
}

// Turn must still be the player who has just moved, so this has to run before HandOver switches
// seats. A Winner of 0 means the game goes on.
void Game::CheckWinner() {
  state_.Winner = 0;
  const MoveCounts counts = CountMoves(state_.Board, state_.BoardWidth, state_.BoardHeight);
  state_.VertMoves = counts.VertMoves;
  state_.HorizMoves = counts.HorizMoves;
  state_.Winner = WinnerAfterMove(counts, state_.Turn, settings_.PlaceRule);
}

void Game::EndGame() {
  ShowWinner();
  view_.SetBoardChoiceEnabled(true);
  view_.SetOptionsMenuEnabled(true);
  playing_ = false;
}

void Game::ShowWinner() {
  view_.ShowWinner(state_.PlayerNames[state_.Winner] + kWinSuffix);
}

// With a ChipCount of 1 a random pick decides whether chip 1 or chip 2 is placed; any other count
// places both. Chip k takes entry k of the shuffled list, so with one free cell and two chips,
// chip 1 gets it and chip 2 is left out. With no free cell nothing is placed.
void Game::PlaceChips() {
  auto& s = chips_;
  ShuffleFreeCells();
  s.ChipPick = DrawIndex(platform_, 2);
  if (settings_.ChipCount == 1) {
    s.ChipFirst = s.ChipPick;
    s.ChipLast = s.ChipPick;
  } else {
    s.ChipFirst = 1;
    s.ChipLast = 2;
  }
  for (int k = s.ChipFirst; k <= s.ChipLast; ++k) {
    if (k <= s.FreeCount) {
      PlaceChip(k, k);
    } else if (k == s.ChipFirst && s.FreeCount >= 1) {
      // A lone chip 2 on a board with a single empty cell takes that cell.
      PlaceChip(k, 1);
    }
  }
}

void Game::ShuffleFreeCells() {
  auto& s = chips_;
  s.FreeCount = 0;
  for (int x = 1; x <= state_.BoardWidth; ++x) {
    for (int y = 1; y <= state_.BoardHeight; ++y) {
      if (state_.Board(x, y) == kEmpty) {
        ++s.FreeCount;
        s.FreeX[s.FreeCount] = x;
        s.FreeY[s.FreeCount] = y;
      }
    }
  }
  for (int i = 1; i <= s.FreeCount; ++i) {
    s.SwapWith = DrawIndex(platform_, s.FreeCount);
    // X and Y are swapped with the same index, so each entry remains the position of one real
    // cell.
    std::swap(s.FreeX[i], s.FreeX[s.SwapWith]);
    std::swap(s.FreeY[i], s.FreeY[s.SwapWith]);
  }
}

void Game::PlaceChip(int chip, int entry) {
  const int x = chips_.FreeX[entry];
  const int y = chips_.FreeY[entry];
  // A chip's code is the domino colour of the seat with the same number, plus 3.
  state_.Board(x, y) = settings_.DominoColor[chip] + 3;
  DrawCell(x, y);
}

// Level 0 makes ComputerTurn fall back to CompLevel; seats other than 1 and 2 are ignored.
void Game::SetSeatLevel(int seat, int level) {
  if (seat == 1 || seat == 2)
    seatLevels_[static_cast<std::size_t>(seat)] = level;
}

// An override's choice is used only if it is legal for the seat; otherwise, as with the -1 that
// stands for no override, the computer player chooses. A negative result means no move, and the
// seat loses.
void Game::ComputerTurn() {
  const int seat = state_.Turn;
  int chosen = choiceOverride_ ? choiceOverride_(seat) : -1;
  if (!IsLegalFor(state_, chosen, seat, settings_.PlaceRule)) {
    const int level = seatLevels_[static_cast<std::size_t>(seat)];
    chosen = computer_.ChooseMove(state_.MoveNo, level != 0 ? level : settings_.CompLevel);
  }
  if (chosen < 0) {
    LoseForNoMove();
    return;
  }
  Record(chosen);
  const unsigned generation = generation_;
  pendingTimer_ = platform_.StartTimer(PauseDelay(kComputerPauseSeconds),
                                       [this, generation] { OnComputerMoveDue(generation); });
}

// With n = 1, a clock at 10.3 gives 11.3, rounded to 11, a wait of 0.7 seconds; at 10.7 the end is
// 12 and the wait 1.3.
double Game::PauseDelay(int n) {
  const double now = platform_.Clock();
  // Rounds half to even, so the wait ends on a whole second of the clock.
  const double end = std::nearbyint(now + n);
  return end > now ? end - now : 0.0;
}

void Game::OnComputerMoveDue(unsigned generation) {
  // A timer of a dropped game must leave the timer of the game in play alone.
  if (generation != generation_)
    return;
  // Cleared before the move is played, because HandOver may start the next computer turn and store
  // a new timer here.
  pendingTimer_ = 0;
  if (Held()) {
    dueWhileHeld_ = true;
    return;
  }
  PlayPendingMove();
}

void Game::PlayPendingMove() {
  PlayChosenMove();
  HandOver();
}

void Game::PlayChosenMove() {
  PlaceDomino(DecodeSlot(state_.SlotIndex));
}

// Also drops a move that fell due during a hold, so a later Release cannot play it on another
// board.
void Game::CancelComputerMove() {
  if (pendingTimer_ != 0)
    platform_.CancelTimer(pendingTimer_);
  pendingTimer_ = 0;
  dueWhileHeld_ = false;
}

void Game::Hold() {
  ++holds_;
}

void Game::Release() {
  if (holds_ > 0)
    --holds_;
  // Only the last of nested holds lets the waiting move go. The flag is cleared first so that the
  // move cannot be played twice.
  if (holds_ == 0 && dueWhileHeld_) {
    dueWhileHeld_ = false;
    PlayPendingMove();
  }
}

}  // namespace tatayoko
