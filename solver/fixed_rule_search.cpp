// The fixed rule: one side places vertical dominoes only, the other horizontal ones only.
// The search looks from the mover's side (in the mover's frame the mover places vertically,
// and the opponent's frame is the board transposed), settles most positions by counting safe
// and contested placements, and never searches safe or dominated placements. The method and
// why it is sound: docs/solver.md.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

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

  // A position to search: the mover places vertically in `a`; `b` is `a` transposed, and `ha`,
  // `hb` their keys. `ply`: how many placements the position lies from the start, in whose
  // mover's frame `a` lies when that is even, and `b` when it is odd. `asked`: the position
  // before has asked already whether the opponent outlasts the mover (and it does not).
  // `likelyLost`: the position comes from the first placement tried in a position not likely
  // lost itself; as that placement usually wins, this one is usually lost, and the tests that
  // can only show a win, the counts after the killers and after the first placements in
  // order, are left out (the search still finds a win if there is one). `offset`: how many
  // moves the mover is ahead by in parts of the board already left out of `a` (see
  // LeaveOutOneSidedParts); `placed`: the cells of the placement just made, all cells where
  // none is known.
  struct Position {
    Bits a;
    Bits b;
    Hashes ha;
    Hashes hb;
    int ply = 0;
    bool asked = false;
    bool likelyLost = false;
    int offset = 0;
    Bits placed = ~Bits{0};
  };

  // Whether the mover of `p` wins. Meaningless once the budget has expired.
  bool Wins(const Position& p) {
    if (budget_.Tick())
      return false;
    Node n(p, keys_);
    LeaveOutOneSidedParts(n);
    const Bits moves = VerticalPairs(n.a);
    // Left without placements of its own, the mover has only those left out, and wins when
    // they outnumber every placement the opponent can make.
    if (moves == 0)
      return n.offset > PairsAlong(n.a, 1);
    // The table answers nearly half the positions, so it is asked before anything is
    // counted. The position before has mostly loaded the entry already (see SearchPlacements).
    n.key = CanonicalKey(n.ha) ^ OffsetKey(n.offset);
    if (const int known = table_.Find(n.key); known >= 0)
      return known != 0;
    CountBothSides(n);
    if (n.me.safe + n.offset > n.them.room)
      return true;
    const Bits alone = WithoutHorizontalNeighbour(n.a);
    n.candidates = moves & ~VerticalPairs(alone) & ~Dominated(n.a, moves, alone);
    // Left without candidates, every placement is safe, and the test above has decided. (A
    // placement left out as dominated leaves one that is neither safe nor left out.)
    if (n.candidates == 0)
      return false;

    Killers& killers = killers_[static_cast<std::size_t>(n.ply)];
    int won = KillerSettles(n, killers);
    if (won < 0 && OpponentOutlasts(n)) {
      table_.Store(n.key, false, 0);
      return false;
    }
    // In a position likely lost, the opponent's killers one depth down are asked whether they
    // refute whole groups of placements at once; only the placements left are searched.
    Bits searched = n.candidates;
    Bits testedReplies = 0;
    if (won < 0 && n.likelyLost) {
      searched = NotRefutedApart(searched, n, testedReplies);
      if (searched == 0) {
        table_.Store(n.key, false, 0);
        return false;
      }
    }
    PlacementQueue queue;
    if (won < 0)
      won = FirstPlacementSettles(n, searched, queue);
    if (won >= 0) {
      // The opponent, to move, loses.
      table_.Store(n.key, true, 0);
      Remember(killers, won);
      if (n.ply == 0)
        rootMove_ = won;
      return true;
    }
    return SearchPlacements(n, killers, queue, searched, testedReplies);
  }

  // The same, for the start of a search or the position after one of its first placements.
  bool Wins(Bits a, Bits b, Hashes ha, Hashes hb, int ply = 0) {
    return Wins(Position{a, b, ha, hb, ply});
  }

 private:
  // A position being searched, with what the steps of Wins work out about it.
  struct Node : Position {
    Node(const Position& p, const SearchKeys& keys)
        : Position(p),
          keysA(keys[static_cast<std::size_t>(p.ply & 1)]),
          keysB(keys[static_cast<std::size_t>(~p.ply & 1)]) {}

    const FrameKeys& keysA;
    const FrameKeys& keysB;
    std::uint64_t key = 0;  // in the table
    Rows aloneA;            // by row, the cells of `a` with no neighbour above and below
    Rows aloneB;            // and those of `b`
    View me;                // the mover's view, and the opponent's, which swaps the frames
    View them;
    Bits candidates = 0;  // the placements that the search may have to try
    // The placements already asked whether they settle the position by the counts; each is
    // asked once at most (the position after it is told so, see Position::asked).
    Bits askedCells = 0;
    // Left unset: only the entries of the placements counted (see CountAfter) are read.
    // (Bytes: a count is at most the 40 pairs that fit into 81 cells, and the smaller frame of
    // each depth of the search keeps more of the stack in the processor's cache.)
    std::array<std::int8_t, kCellBits> safeAfter;  // by placement: the mover's safe placements
    std::array<std::int8_t, kCellBits> roomAfter;  // after it, and the opponent's room
  };

  // A part of the board where only one side can ever place, a line of cells that no cell of
  // the other kind touches, is worth as many moves to that side as pairs fit into it,
  // whatever happens elsewhere: nothing there ever changes but by that side's own moves,
  // which are safe (and a cell without neighbours is worth nothing). So the part is left
  // out of the position and its worth carried in `offset`, which the counts add to the
  // mover's side. Positions that differ only in such parts, and not in what they are worth
  // together, share one table entry. As the position before had none left, a new one can
  // only lie next to the placement just made.
  [[gnu::always_inline]] static void LeaveOutOneSidedParts(Node& n) {
    if (!MayBeOneSided(n.a, n.placed))
      return;
    const Bits mine = OneSided(n.a, kStride);
    if (const Bits theirs = OneSided(n.a, 1); (mine | theirs) != 0) {
      n.offset += PairsAlong(mine, kStride) - PairsAlong(theirs, 1);
      ForgetCells(mine | theirs, n.a, n.b, n.ha, n.hb, n.keysA, n.keysB);
    }
  }

  // The views of both sides.
  [[gnu::always_inline]] static void CountBothSides(Node& n) {
    const Rows rowsA = RowsOf(n.a);
    const Rows rowsB = RowsOf(n.b);
    n.aloneA = AloneRowsOf(rowsA);
    n.aloneB = AloneRowsOf(rowsB);
    n.me = ViewOf(rowsA, rowsB, n.aloneB);
    n.them = ViewOf(rowsB, rowsA, n.aloneA);
  }

  // Works out the counts of the position after placement i, keeps those that Settles needs,
  // and gives the placement's score in the search order: the higher the sooner.
  [[gnu::always_inline]] static int CountAfter(Node& n, int i) {
    const auto x = static_cast<std::size_t>(CellX(i));
    const auto y = static_cast<std::size_t>(CellY(i));
    const OwnMoveChange change = ChangeOfOwnMove(n.me, n.aloneB, x, y);
    const int mySafeAfter = n.me.safe + change.safe;
    const int myRoomAfter = n.me.room + change.room;
    const int theirRoomAfter = n.them.room + change.theirRoom;
    n.safeAfter[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(mySafeAfter);
    n.roomAfter[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(theirRoomAfter);
    // The mover's safe placements and the room left to each side, weighed alike; ties keep
    // the order of the cells, from the top left. (Weighing the safe placements four times
    // the room and taking off four times the opponent's safe placements made the search of
    // the empty 8 by 7 board 29% larger, and those of the 8 by 8 boards 3%; without the
    // safe placements the empty 8 by 8 board takes 750 times as many positions.
    // Breaking ties by where placements won elsewhere in the search, or by how close they
    // lie to occupied cells, or putting first the placements that leave the opponent the
    // fewest replies, made the searches of empty rectangles larger by a third and more.)
    return mySafeAfter + myRoomAfter - theirRoomAfter;
  }

  // Whether placement i, counted by CountAfter, settles the position by the counts: the
  // opponent, to move after it, loses to a mover that makes no more than `longShot` safe
  // placements fewer than the opponent's room. (Looking the replies up in the table as well
  // cost more than it saved.)
  static bool Settles(Node& n, int i, int longShot) {
    const auto at = static_cast<std::size_t>(i);
    if (n.roomAfter[at] - n.safeAfter[at] - n.offset > longShot || HasBit(n.askedCells, i))
      return false;
    n.askedCells |= OneBit(i);
    Rows after = n.me.a;
    const unsigned cell = 1u << CellX(i);
    const auto y = static_cast<std::size_t>(CellY(i));
    after[y + 1] &= ~cell;
    after[y + 2] &= ~cell;
    return Outlasts(after, n.a & ~(OneBit(i) | OneBit(i + kStride)), n.safeAfter[at] + n.offset,
                    n.roomAfter[at]);
  }

  // The placements that last won at this depth often win here too, and trying them first
  // spares working out all the others. Not at the root, whose answer stays the same. The
  // killer that settles the position by the counts, or -1.
  [[gnu::always_inline]] static int KillerSettles(Node& n, const Killers& killers) {
    if (n.ply == 0 || n.likelyLost)
      return -1;
    for (const int k : killers) {
      if (k < 0 || !HasBit(n.candidates, k))
        continue;
      CountAfter(n, k);
      if (Settles(n, k, kPositionLongShot))
        return k;
    }
    return -1;
  }

  // Whether the opponent outlasts the mover, unless the position before has asked. What
  // this settles goes into the table: a count costs more than the entry, whose memory is at
  // hand by now, and the position comes up again through other orders of the same
  // placements. (Whether the mover outlasts the opponent is not asked: where no killer wins,
  // that count hardly ever settled a position that the placements asked below did not, and
  // it cost one count in twenty.)
  [[gnu::always_inline]] static bool OpponentOutlasts(const Node& n) {
    return !n.asked && n.me.room + n.offset - n.them.safe <= kPositionLongShot &&
           Outlasts(n.them.a, n.b, n.them.safe - n.offset, n.me.room);
  }

  // Queues the placements `searched` and asks the first few in the search order whether
  // they settle the position, giving the first that does, or -1: those further down hardly
  // ever settle it. The count costs about as much as a position, and for a placement that
  // leaves the mover many safe placements short it hardly ever settles anything either. The
  // placements not asked are left to the positions after them, which ask only if the search
  // gets there. In a position likely lost the placements are only put in order.
  [[gnu::always_inline]] static int FirstPlacementSettles(Node& n, Bits searched,
                                                          PlacementQueue& queue) {
    for (Bits m = searched; m != 0; m &= m - 1) {
      const int i = LowestBit(m);
      queue.Add(i, CountAfter(n, i));
    }
    if (n.likelyLost)
      return -1;
    for (int k = 0; k < std::min(queue.Count(), kPlacementsAsked); ++k) {
      if (const int placement = queue.At(k); Settles(n, placement, kLongShot))
        return placement;
    }
    return -1;
  }

  // Searches the position after each placement `searched` in the order of `queue`, until one
  // leaves the opponent lost; stores the verdict and whether the mover wins.
  [[gnu::always_inline]] bool SearchPlacements(Node& n, Killers& killers, PlacementQueue& queue,
                                               Bits searched, Bits testedReplies) {
    const std::int64_t before = budget_.Nodes();
    const int count = queue.Count();
    // The table entries of the positions after each placement are loaded all together.
    for (int k = 0; k < count; ++k) {
      const int i = queue.Queued(k);
      table_.Prefetch(CanonicalKey(AfterPlacement(n.hb, kKeys.transposed[i],
                                                  kKeys.transposed[i + kStride], n.keysB)) ^
                      OffsetKey(-n.offset));
    }
    // Every thread tries the first placement, which wins most often; the others are shared
    // out. A thread left without placements to claim then goes over the ones the others
    // claimed, whose outcomes are by then mostly in the table, and helps with the rest.
    std::uint64_t* claims = claims_ != nullptr && n.ply <= ClaimTable::kSharedPly && count > 1
                                ? claims_->ClaimsOf(n.key)
                                : nullptr;
    Bits tried = 0;  // bit k: placement k was tried by this thread
    for (int pass = 0; pass < (claims != nullptr ? 2 : 1); ++pass) {
      for (int k = 0; k < count; ++k) {
        const int i = queue.At(k);
        if (!HasBit(searched, i))
          continue;
        if (claims != nullptr) {
          if (HasBit(tried, k) || (pass == 0 && k > 0 && !ClaimTable::Claim(claims, k)))
            continue;
          tried |= OneBit(k);
        }
        const bool replyWins = Wins(After(n, i, !n.likelyLost && k == 0));
        if (budget_.Expired())
          return false;
        // The placement's refutation is now the first killer one depth down, and it may
        // refute more of the placements still to search.
        if (replyWins && n.likelyLost) {
          searched = NotRefutedApart(searched, n, testedReplies);
          if (searched == 0)
            break;
        }
        if (!replyWins) {
          table_.Store(n.key, true, WorkOf(budget_.Nodes() - before));
          Remember(killers, i);
          if (n.ply == 0)
            rootMove_ = i;
          return true;
        }
      }
    }
    table_.Store(n.key, false, WorkOf(budget_.Nodes() - before));
    return false;
  }

  // The position after the mover's placement on cells i and i + kStride, seen from the
  // opponent, who moves next. `likelyLost`: see Position.
  [[gnu::always_inline]] static Position After(const Node& n, int i, bool likelyLost) {
    const int j = i + kStride;
    const int ti = kKeys.transposed[i];
    const int tj = kKeys.transposed[j];
    return {n.b & ~(OneBit(ti) | OneBit(tj)),
            n.a & ~(OneBit(i) | OneBit(j)),
            AfterPlacement(n.hb, ti, tj, n.keysB),
            AfterPlacement(n.ha, i, j, n.keysA),
            n.ply + 1,
            HasBit(n.askedCells, i),
            likelyLost,
            -n.offset,
            OneBit(ti) | OneBit(tj)};
  }

  // Of the mover's placements `within`, those that the opponent's killers one depth down,
  // seen as replies here (see RefutedApart), do not refute all at once. `tested` holds the
  // killers already asked in this position, which are not asked again.
  Bits NotRefutedApart(Bits within, const Node& n, Bits& tested) const {
    for (const int k : killers_[static_cast<std::size_t>(n.ply + 1)]) {
      // The killer is a placement of the opponent's frame, on cells k and k + kStride of `b`.
      if (k < 0 || HasBit(tested, k))
        continue;
      tested |= OneBit(k);
      if (HasBit(n.b, k) && HasBit(n.b, k + kStride))
        within &= ~RefutedApart(within, n.me, n.them, n.aloneA, k, n.offset);
      if (within == 0)
        break;
    }
    return within;
  }

  SearchBudget& budget_;
  TranspositionTable& table_;
  const SearchKeys& keys_;
  ClaimTable* claims_;
  // By depth.
  std::array<Killers, kCellBits / 2 + 1> killers_ = MakeKillers();

  static std::array<Killers, kCellBits / 2 + 1> MakeKillers() {
    std::array<Killers, kCellBits / 2 + 1> k{};
    for (Killers& at : k)
      at.fill(-1);
    return k;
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

namespace {

// The table of solved positions for a search of `empty`. It grows with the board, to 16
// million buckets for 81 cells. One much larger than the search needs spreads the entries it
// reads over more memory: the 8 by 8 boards take 3-8% longer with 4 million buckets than with
// 1 million, for 0.5% fewer positions. On the empty 9 by 9 board about 40% of the time per
// position goes to reading this table (a 1 MB table takes 45% less time per position). A
// second table of 4 to 32 MB, in the processor's cache, for the positions of up to 36 to 60
// empty cells took 6-12% less time per position but searched 4-9% more of them, and the whole
// search was no faster.
int MakeTable(std::optional<TranspositionTable>& table, Bits empty, const SearchOptions& options) {
  constexpr int kSmallestBits = 10;
  const int preferred = std::clamp(PopCount(empty) / 4 + 4, kSmallestBits, 24);
  const std::size_t bound = options.tableBytes > 0
                                ? options.tableBytes
                                : TableMemoryBound(TranspositionTable::BytesAt(preferred));
  for (int bits = FittingTableBits(preferred, kSmallestBits, bound, TranspositionTable::BytesAt);;
       --bits) {
    try {
      table.emplace(bits);
      return bits;
    } catch (const std::bad_alloc&) {
      if (bits == kSmallestBits)
        throw TablesRefused(TranspositionTable::BytesAt(bits));
    }
  }
}

// When the counts found the win of the mover, placing vertically in `a`, without naming a
// placement, a safe one may be the only one that keeps it, so all are tried; the first that
// leaves the opponent lost, or -1.
int WinningPlacement(FixedSearch& search, Bits a, Bits b, const SearchKeys& keys,
                     SearchBudget& budget) {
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
        return -1;
      if (!replyWins)
        return i;
    }
  }
  return -1;  // not reached for a sound search: a won position has a winning placement
}

}  // namespace

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options) {
  const Bits a = verticalToMove ? empty : Transpose(empty);
  const Bits b = Transpose(a);
  std::optional<TranspositionTable> tableSlot;
  CoreAnswer answer;
  answer.tableBytes = TranspositionTable::BytesAt(MakeTable(tableSlot, empty, options));
  TranspositionTable& table = *tableSlot;
  // Helper threads pay only on positions that take a while.
  const int helpers = options.claimedElsewhere || PopCount(empty) < options.helperCells
                          ? 0
                          : ThreadCount(options.threads) - 1;
  std::optional<ClaimTable> claims;
  if (options.claimedElsewhere)
    claims.emplace(0xAAAAAAAAAAAAAAAAull);
  else if (helpers > 0)
    claims.emplace();
  const SearchKeys keys{FrameKeys(a), FrameKeys(b)};
  FixedSearch search(budget, table, keys, claims ? &*claims : nullptr);
  std::atomic<bool> done = false;
  // Each helper counts on a budget of its own; a deque keeps them where they were made.
  std::deque<SearchBudget> helperBudgets;
  // A helper that fails, or that cannot be started, leaves its claimed placements to the
  // other searches, which go over them in their second pass. The helpers are declared after
  // everything they use, so that they are joined first on every way out.
  std::vector<std::unique_ptr<HelperThread>> helperThreads;
  for (int h = 0; h < helpers; ++h) {
    SearchBudget& helperBudget =
        helperBudgets.emplace_back(budget.Limit(), &done, 0, budget.Progress());
    helperThreads.push_back(std::make_unique<HelperThread>(done, [&, &helperBudget = helperBudget] {
      FixedSearch(helperBudget, table, keys, &*claims)
          .Wins(a, b, HashOf(a, keys[0]), HashOf(b, keys[1]));
    }));
  }
  const bool wins = search.Wins(a, b, HashOf(a, keys[0]), HashOf(b, keys[1]));
  done = true;
  for (const auto& helper : helperThreads)
    helper->Join();
  for (const SearchBudget& helperBudget : helperBudgets)
    budget.AddNodes(helperBudget.Nodes());
  if (budget.Expired())
    return answer;
  if (!wins) {
    answer.outcome = Outcome::kMoverLoses;
    return answer;
  }
  const int move =
      search.rootMove_ >= 0 ? search.rootMove_ : WinningPlacement(search, a, b, keys, budget);
  if (move >= 0) {
    answer.outcome = Outcome::kMoverWins;
    answer.moveVertical = verticalToMove;
    answer.moveCell = verticalToMove ? move : kKeys.transposed[move];
  }
  return answer;
}

}  // namespace tatayoko::solver
