// The fixed rule: one side places vertical dominoes only, the other horizontal ones only.
//
// The search always looks at the board from the mover's side: in the mover's frame the
// mover places vertically and the opponent horizontally. The opponent's frame is the
// transposed board, in which the opponent in turn places vertically, so one routine serves
// both sides and a move changes two cells in each frame.
//
// A placement is safe for the mover when neither of its cells has an empty horizontal
// neighbour: the opponent can never cover those cells, so the placement stays open for as
// long as the mover leaves it. Safe placements decide many positions by counting alone:
//   - the mover, playing only safe placements, can always make as many moves as fit side by
//     side into the safe cells; the opponent can never make more moves than fit side by side
//     into the empty cells (its room). So the mover wins when its safe count exceeds the
//     opponent's room, and loses when the opponent's safe count reaches the mover's room.
//     Placements that the opponent can take away only one at a time add to these counts
//     (see Outlasts).
//   - when every open placement of the mover is safe, the two sides no longer touch each
//     other's cells, both counts are exact and the first test decides.
// Safe placements are never searched. When the mover has a safe placement s and another
// placement, and s wins, then some placement that is not safe wins as well: the solver
// tests check that claim on every position of many boards against a plain search. Nor are
// placements that another one is at least as good as (see Dominated).
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <thread>

#include "solver/bitboard.h"
#include "solver/fixed_bounds.h"
#include "solver/fixed_keys.h"
#include "solver/fixed_order.h"
#include "solver/fixed_refuted.h"
#include "solver/fixed_rows.h"
#include "solver/search_core.h"
#include "solver/threads.h"

namespace tatayoko::solver {

using namespace fixed_rule;

namespace {

// On cache lines of its own (see SearchBudget): the searches of two threads may lie side by
// side, and each writes its killers all the time.
class alignas(64) FixedSearch {
 public:
  // Threads that search the same tree, sharing the table of solved positions, share out the
  // placements of the positions near the top through `claims` (null for a lone search).
  FixedSearch(SearchBudget& budget, TranspositionTable& table, const SearchKeys& keys,
              ClaimTable* claims = nullptr)
      : budget_(budget), table_(table), keys_(keys), claims_(claims) {}

  int rootMove_ = -1;  // the winning placement found at the root, if the search named one

  // Whether the mover, placing vertically in `a`, wins; `b` is `a` transposed, and `ha`,
  // `hb` their keys. `ply`: how many placements the position lies from the start, in whose
  // mover's frame `a` lies when that is even, and `b` when it is odd. `asked`: the position
  // before has asked already whether the opponent outlasts the mover (and it does not).
  // `likelyLost`: the position comes from the first placement tried in a position not likely
  // lost itself; as that placement usually wins, this one is usually lost, and the tests that
  // can only show a win, the counts after the killers and after the first placements in
  // order, are left out (the search still finds a win if there is one). `offset`: how many
  // moves the mover is ahead by in parts of the board already left out of `a` (see below);
  // `placed`: the cells of the placement just made, all cells where none is known.
  // Meaningless once the budget has expired.
  bool Wins(Bits a, Bits b, Hashes ha, Hashes hb, int ply = 0, bool asked = false,
            bool likelyLost = false, int offset = 0, Bits placed = ~Bits{0}) {
    if (budget_.Tick())
      return false;
    const FrameKeys& keysA = keys_[static_cast<std::size_t>(ply & 1)];
    const FrameKeys& keysB = keys_[static_cast<std::size_t>(~ply & 1)];
    // A part of the board where only one side can ever place, a line of cells that no cell of
    // the other kind touches, is worth as many moves to that side as pairs fit into it,
    // whatever happens elsewhere: nothing there ever changes but by that side's own moves,
    // which are safe (and a cell without neighbours is worth nothing). So the part is left
    // out of the position and its worth carried in `offset`, which the counts add to the
    // mover's side. Positions that differ only in such parts, and not in what they are worth
    // together, share one table entry. As the position before had none left, a new one can
    // only lie next to the placement just made.
    if (MayBeOneSided(a, placed)) {
      const Bits mine = OneSided(a, kStride);
      if (const Bits theirs = OneSided(a, 1); (mine | theirs) != 0) {
        offset += PairsAlong(mine, kStride) - PairsAlong(theirs, 1);
        ForgetCells(mine | theirs, a, b, ha, hb, keysA, keysB);
      }
    }
    const Bits moves = VerticalPairs(a);
    // Left without placements of its own, the mover has only those left out, and wins when
    // they outnumber every placement the opponent can make.
    if (moves == 0)
      return offset > PairsAlong(a, 1);
    // The table answers nearly half the positions, so it is asked before anything is
    // counted. The position before has mostly loaded the entry already (see below).
    const std::uint64_t key = CanonicalKey(ha) ^ OffsetKey(offset);
    if (const int known = table_.Find(key); known >= 0)
      return known != 0;
    // The opponent's view swaps the two frames.
    const Rows rowsA = RowsOf(a);
    const Rows rowsB = RowsOf(b);
    const Rows aloneA = AloneRowsOf(rowsA);
    const Rows aloneB = AloneRowsOf(rowsB);
    const View me = ViewOf(rowsA, rowsB, aloneB);
    const View them = ViewOf(rowsB, rowsA, aloneA);
    if (me.safe + offset > them.room)
      return true;
    const Bits alone = WithoutHorizontalNeighbour(a);
    const Bits candidates = moves & ~VerticalPairs(alone) & ~Dominated(a, moves, alone);
    // Left without candidates, every placement is safe, and the test above has decided. (A
    // placement left out as dominated leaves one that is neither safe nor left out.)
    if (candidates == 0)
      return false;

    // Left unset: only the first `count` entries of `ranked`, and the entries of the
    // placements in it, are ever read.
    // The placements queued for the search, each as 128 times its score (see countAfter) plus
    // 127 less the placement: the larger the entry, the sooner the placement, and of two with
    // the same score the lower cell first. They are put in order only as far as the search
    // reads them (see `order`): most positions read only the first few.
    std::array<int, kCellBits> ranked;     // a 9 by 9 board has 72 placements each way
    std::array<int, kCellBits> safeAfter;  // by placement: the mover's safe placements after it
    std::array<int, kCellBits> roomAfter;  // and the opponent's room
    int count = 0;
    // Whether the opponent, to move after placement i, loses by the counts. Each placement
    // is asked once at most (the position after it is told so, see `asked`). (Looking the
    // replies up in the table as well cost more than it saved.)
    Bits askedCells = 0;
    auto settles = [&](int i, int safe, int theirRoom) {
      if (HasBit(askedCells, i))
        return false;
      askedCells |= OneBit(i);
      Rows after = me.a;
      const unsigned cell = 1u << CellX(i);
      const auto y = static_cast<std::size_t>(CellY(i));
      after[y + 1] &= ~cell;
      after[y + 2] &= ~cell;
      return Outlasts(after, a & ~(OneBit(i) | OneBit(i + kStride)), safe + offset, theirRoom);
    };
    // Works out the counts of the position after placement i, keeps those that `settles`
    // needs, and gives the placement's place in the search order: the higher the sooner.
    auto countAfter = [&](int i) {
      const auto x = static_cast<std::size_t>(CellX(i));
      const auto y = static_cast<std::size_t>(CellY(i));
      const OwnMoveChange change = ChangeOfOwnMove(me, aloneB, x, y);
      const int mySafeAfter = me.safe + change.safe;
      const int myRoomAfter = me.room + change.room;
      const int theirRoomAfter = them.room + change.theirRoom;
      safeAfter[static_cast<std::size_t>(i)] = mySafeAfter;
      roomAfter[static_cast<std::size_t>(i)] = theirRoomAfter;
      // The mover's safe placements and the room left to each side, weighed alike; ties keep
      // the order of the cells, from the top left. (Weighing the safe placements four times
      // the room and taking off four times the opponent's safe placements made the search of
      // the empty 8 by 7 board 29% larger, and those of the 8 by 8 boards 3%; without the
      // safe placements the empty 8 by 8 board takes 750 times as many positions.
      // Breaking ties by where placements won elsewhere in the search, or by how close they
      // lie to occupied cells, or putting first the placements that leave the opponent the
      // fewest replies, made the searches of empty rectangles larger by a third and more.)
      return mySafeAfter + myRoomAfter - theirRoomAfter;
    };
    auto queue = [&](int i) {
      ranked[static_cast<std::size_t>(count++)] = countAfter(i) * 128 + 127 - i;
    };
    auto placementOf = [](int entry) { return 127 - (entry & 127); };
    // The placement n-th in the search order, counted from 0.
    int sorted = 0;  // the entries of `ranked` before this one are in order
    auto order = [&](int n) {
      for (; sorted <= n; ++sorted) {
        auto first = ranked.begin() + sorted;
        std::iter_swap(first, std::max_element(first, ranked.begin() + count));
      }
      return placementOf(ranked[static_cast<std::size_t>(n)]);
    };
    // The placements that last won at this depth often win here too, and trying them first
    // spares working out all the others. Not at the root, whose answer stays the same.
    Killers& killers = killers_[static_cast<std::size_t>(ply)];
    int won = -1;
    for (std::size_t n = 0; ply > 0 && !likelyLost && won < 0 && n < killers.size(); ++n) {
      const int k = killers[n];
      if (k < 0 || !HasBit(candidates, k))
        continue;
      countAfter(k);
      const auto i = static_cast<std::size_t>(k);
      if (roomAfter[i] - safeAfter[i] - offset <= kPositionLongShot &&
          settles(k, safeAfter[i], roomAfter[i]))
        won = k;
    }
    // Then whether the opponent outlasts the mover, unless the position before has asked.
    // What this settles goes into the table: a count costs more than the entry, whose memory
    // is at hand by now, and the position comes up again through other orders of the same
    // placements. (Whether the mover outlasts the opponent is not asked: where no killer
    // wins, that count hardly ever settled a position that the placements asked below did
    // not, and it cost one count in twenty.)
    if (won < 0 && !asked && me.room + offset - them.safe <= kPositionLongShot &&
        Outlasts(them.a, b, them.safe - offset, me.room)) {
      table_.Store(key, false, 0);
      return false;
    }
    // In a position likely lost, the opponent's killers one depth down are asked whether they
    // refute whole groups of placements at once; only the placements left are searched.
    Bits searched = candidates;
    Bits testedReplies = 0;
    if (won < 0 && likelyLost) {
      searched = NotRefutedApart(candidates, b, me, them, aloneA, offset, ply, testedReplies);
      if (searched == 0) {
        table_.Store(key, false, 0);
        return false;
      }
    }
    // Then the placements in the search order, the first few of them: those further down
    // hardly ever settle the position. The count costs about as much as a position, and for a
    // placement that leaves the mover many safe placements short it hardly ever settles
    // anything either. The placements not asked are left to the positions after them, which
    // ask only if the search gets there. In a position likely lost the placements are only
    // put in order.
    for (Bits m = searched; won < 0 && m != 0; m &= m - 1)
      queue(LowestBit(m));
    for (int n = 0; won < 0 && !likelyLost && n < std::min(count, kPlacementsAsked); ++n) {
      const int placement = order(n);
      const auto i = static_cast<std::size_t>(placement);
      if (roomAfter[i] - safeAfter[i] - offset <= kLongShot &&
          settles(placement, safeAfter[i], roomAfter[i]))
        won = placement;
    }
    if (won >= 0) {
      // The opponent, to move, loses.
      table_.Store(key, true, 0);
      Remember(killers, won);
      if (ply == 0)
        rootMove_ = won;
      return true;
    }

    const std::int64_t before = budget_.Nodes();
    // The table entries of the positions after each placement are loaded all together.
    for (int n = 0; n < count; ++n) {
      const int i = placementOf(ranked[static_cast<std::size_t>(n)]);
      table_.Prefetch(CanonicalKey(AfterPlacement(hb, kKeys.transposed[i],
                                                  kKeys.transposed[i + kStride], keysB)) ^
                      OffsetKey(-offset));
    }
    // Every thread tries the first placement, which wins most often; the others are shared
    // out. A thread left without placements to claim then goes over the ones the others
    // claimed, whose outcomes are by then mostly in the table, and helps with the rest.
    std::uint64_t* claims = claims_ != nullptr && ply <= ClaimTable::kSharedPly && count > 1
                                ? claims_->ClaimsOf(key)
                                : nullptr;
    Bits tried = 0;  // bit n: placement n was tried by this thread
    for (int pass = 0; pass < (claims != nullptr ? 2 : 1); ++pass) {
      for (int n = 0; n < count; ++n) {
        const int i = order(n);
        if (!HasBit(searched, i))
          continue;
        if (claims != nullptr) {
          if (HasBit(tried, n) || (pass == 0 && n > 0 && !ClaimTable::Claim(claims, n)))
            continue;
          tried |= OneBit(n);
        }
        const int j = i + kStride;
        const int ti = kKeys.transposed[i];
        const int tj = kKeys.transposed[j];
        const bool replyWins =
            Wins(b & ~(OneBit(ti) | OneBit(tj)), a & ~(OneBit(i) | OneBit(j)),
                 AfterPlacement(hb, ti, tj, keysB), AfterPlacement(ha, i, j, keysA), ply + 1,
                 HasBit(askedCells, i), !likelyLost && n == 0, -offset, OneBit(ti) | OneBit(tj));
        if (budget_.Expired())
          return false;
        // The placement's refutation is now the first killer one depth down, and it may
        // refute more of the placements still to search.
        if (replyWins && likelyLost) {
          searched = NotRefutedApart(searched, b, me, them, aloneA, offset, ply, testedReplies);
          if (searched == 0)
            break;
        }
        if (!replyWins) {
          table_.Store(key, true, WorkOf(budget_.Nodes() - before));
          Remember(killers, i);
          if (ply == 0)
            rootMove_ = i;
          return true;
        }
      }
    }
    table_.Store(key, false, WorkOf(budget_.Nodes() - before));
    return false;
  }

 private:
  // Of the mover's placements `within`, those that the opponent's killers one depth down,
  // seen as replies here (see RefutedApart), do not refute all at once. The position's
  // frames are `a` (through the views and `aloneA`, its cells with no neighbour above and
  // below) and `b`, with the mover `offset` moves ahead in the parts left out. `tested` holds
  // the killers already asked in this position, which are not asked again.
  Bits NotRefutedApart(Bits within, Bits b, const View& me, const View& them, const Rows& aloneA,
                       int offset, int ply, Bits& tested) const {
    for (const int k : killers_[static_cast<std::size_t>(ply + 1)]) {
      // The killer is a placement of the opponent's frame, on cells k and k + kStride of `b`.
      if (k < 0 || HasBit(tested, k))
        continue;
      tested |= OneBit(k);
      if (HasBit(b, k) && HasBit(b, k + kStride))
        within &= ~RefutedApart(within, me, them, aloneA, k, offset);
      if (within == 0)
        break;
    }
    return within;
  }

  SearchBudget& budget_;
  TranspositionTable& table_;
  const SearchKeys& keys_;
  ClaimTable* claims_;
  // The placements that last won, by depth, the latest first; -1 for none. Four of them
  // spared more counts than one, two or three; six cost more counts again.
  using Killers = std::array<int, 4>;
  std::array<Killers, kCellBits / 2 + 1> killers_ = MakeKillers();

  static std::array<Killers, kCellBits / 2 + 1> MakeKillers() {
    std::array<Killers, kCellBits / 2 + 1> k{};
    for (Killers& at : k)
      at.fill(-1);
    return k;
  }

  // Puts `won` first, moving the killers before it down one place, or the last out.
  static void Remember(Killers& killers, int won) {
    std::size_t n = 0;
    while (n + 1 < killers.size() && killers[n] != won)
      ++n;
    for (; n > 0; --n)
      killers[n] = killers[n - 1];
    killers[0] = won;
  }
};

}  // namespace

Bits RefutedAtOnce(Bits empty, int replyCell) {
  const Bits b = Transpose(empty);
  const Rows rowsA = RowsOf(empty);
  const Rows rowsB = RowsOf(b);
  const Rows aloneA = AloneRowsOf(rowsA);
  const View me = ViewOf(rowsA, rowsB, AloneRowsOf(rowsB));
  const View them = ViewOf(rowsB, rowsA, aloneA);
  return RefutedApart(VerticalPairs(empty), me, them, aloneA, kKeys.transposed[replyCell]);
}

std::uint64_t PositionKey(Bits start, Bits position) {
  return CanonicalKey(HashOf(position, FrameKeys(start)));
}

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options) {
  const Bits a = verticalToMove ? empty : Transpose(empty);
  const Bits b = Transpose(a);
  // The table grows with the board, to 16 million buckets for 81 cells. One much larger than
  // the search needs spreads the entries it reads over more memory: the 8 by 8 boards take
  // 3-8% longer with 4 million buckets than with 1 million, for 0.5% fewer positions.
  // On the empty 9 by 9 board about 40% of the time per position goes to reading this table
  // (a 1 MB table takes 45% less time per position). A second table of 4 to 32 MB, in the
  // processor's cache, for the positions of up to 36 to 60 empty cells took 6-12% less time
  // per position but searched 4-9% more of them, and the whole search was no faster.
  constexpr int kSmallestBits = 10;
  const int preferred = std::clamp(PopCount(empty) / 4 + 4, kSmallestBits, 24);
  const std::size_t bound = options.tableBytes > 0
                                ? options.tableBytes
                                : TableMemoryBound(TranspositionTable::BytesAt(preferred));
  int bits = FittingTableBits(preferred, kSmallestBits, bound, TranspositionTable::BytesAt);
  std::optional<TranspositionTable> tableSlot;
  for (;; --bits) {
    try {
      tableSlot.emplace(bits);
      break;
    } catch (const std::bad_alloc&) {
      if (bits == kSmallestBits)
        throw TablesRefused(TranspositionTable::BytesAt(bits));
    }
  }
  TranspositionTable& table = *tableSlot;
  // A second thread pays only on positions that take a while.
  const bool helperRuns = !options.claimedElsewhere && PopCount(empty) >= options.helperCells &&
                          std::thread::hardware_concurrency() > 1;
  std::optional<ClaimTable> claims;
  if (options.claimedElsewhere)
    claims.emplace(0xAAAAAAAAAAAAAAAAull);
  else if (helperRuns)
    claims.emplace();
  const SearchKeys keys{FrameKeys(a), FrameKeys(b)};
  FixedSearch search(budget, table, keys, claims ? &*claims : nullptr);
  CoreAnswer answer;
  answer.tableBytes = TranspositionTable::BytesAt(bits);
  std::atomic<bool> done = false;
  SearchBudget helperBudget(budget.Limit(), &done, 0, budget.Progress());
  // A helper that fails, or that cannot be started, leaves its claimed placements to the
  // main search, which goes over them in its second pass.
  std::optional<HelperThread> helper;
  if (helperRuns) {
    helper.emplace(done, [&] {
      FixedSearch(helperBudget, table, keys, &*claims)
          .Wins(a, b, HashOf(a, keys[0]), HashOf(b, keys[1]));
    });
  }
  const bool wins = search.Wins(a, b, HashOf(a, keys[0]), HashOf(b, keys[1]));
  done = true;
  if (helper)
    helper->Join();
  budget.AddNodes(helperBudget.Nodes());
  if (budget.Expired())
    return answer;
  if (!wins) {
    answer.outcome = Outcome::kMoverLoses;
    return answer;
  }
  if (search.rootMove_ >= 0) {
    answer.outcome = Outcome::kMoverWins;
    answer.moveVertical = verticalToMove;
    answer.moveCell = verticalToMove ? search.rootMove_ : kKeys.transposed[search.rootMove_];
    return answer;
  }
  // The counts found the win without naming a placement, and then a safe one may be the
  // only one that keeps it, so all are tried.
  const Bits safe = VerticalPairs(WithoutHorizontalNeighbour(a));
  const Bits moves = VerticalPairs(a);
  for (const Bits group : {moves & ~safe, moves & safe}) {
    for (Bits m = group; m != 0; m &= m - 1) {
      const int i = LowestBit(m);
      const int j = i + kStride;
      const Bits na = a & ~(OneBit(i) | OneBit(j));
      const Bits nb = b & ~(OneBit(kKeys.transposed[i]) | OneBit(kKeys.transposed[j]));
      const bool replyWins = search.Wins(nb, na, HashOf(nb, keys[1]), HashOf(na, keys[0]), 1);
      if (budget.Expired())
        return answer;
      if (!replyWins) {
        answer.outcome = Outcome::kMoverWins;
        answer.moveVertical = verticalToMove;
        answer.moveCell = verticalToMove ? i : kKeys.transposed[i];
        return answer;
      }
    }
  }
  return answer;  // unreachable for a sound search: a won position has a winning placement
}

}  // namespace tatayoko::solver
