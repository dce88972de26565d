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
//     into the empty cells. So the mover wins when its safe count exceeds the opponent's
//     room, and loses when the opponent's safe count reaches the mover's room.
//   - when every open placement of the mover is safe, the two sides no longer touch each
//     other's cells, both counts are exact and the first test decides.
// Safe placements are never searched. When the mover has a safe placement s and another
// placement, and s wins, then some placement that is not safe wins as well: see
// SafeMoveNeverNeeded in the tests, which checks that claim on every position of many
// boards against a plain search.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "solver/search_core.h"

namespace tatayoko::solver {
namespace {

using Hashes = std::array<std::uint64_t, 4>;

// Keys of the cells under the four symmetries that keep both sides' orientation: as is,
// mirrored left-right, mirrored up-down, and turned half round.
struct Keys {
  std::array<std::array<std::uint64_t, kCellBits>, 4> cell{};
  std::array<int, kCellBits> transposed{};
  std::array<std::array<int, kCellBits>, 4> image{};  // a cell's place under each symmetry

  Keys() {
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
      std::uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      return z ^ (z >> 31);
    };
    std::array<std::uint64_t, kCellBits> base{};
    for (auto& k : base)
      k = next();
    for (int y = 0; y < kMaxSide; ++y) {
      for (int x = 0; x < kMaxSide; ++x) {
        const int i = BitIndex(x, y);
        const int last = kMaxSide - 1;
        cell[0][i] = base[i];
        cell[1][i] = base[BitIndex(last - x, y)];
        cell[2][i] = base[BitIndex(x, last - y)];
        cell[3][i] = base[BitIndex(last - x, last - y)];
        transposed[i] = BitIndex(y, x);
        image[0][i] = i;
        image[1][i] = BitIndex(last - x, y);
        image[2][i] = BitIndex(x, last - y);
        image[3][i] = BitIndex(last - x, last - y);
      }
    }
  }
};

const Keys& TheKeys() {
  static const Keys keys;
  return keys;
}

Hashes HashOf(Bits cells) {
  const Keys& keys = TheKeys();
  Hashes h{};
  while (cells != 0) {
    const int i = LowestBit(cells);
    cells &= cells - 1;
    for (int s = 0; s < 4; ++s)
      h[s] ^= keys.cell[s][i];
  }
  return h;
}

// The table of solved positions, shared by the search threads. An entry is one 64-bit word,
// read and written whole, so a thread sees either an old entry or a new one, never a mix:
// the key's upper 48 bits, the winning move plus one (0 for none) in bits 9..15, the work
// in bits 3..8, the verdict in bit 2 and bit 0 set once used. The bucket index is made of
// the key's low bits. Each bucket holds one entry that only a larger search may replace and
// one that every new result replaces. The memory comes zeroed from the system, page by page
// as the search first touches it, so a large table costs nothing to set up.
class TranspositionTable {
 public:
  explicit TranspositionTable(int bits)
      : mask_((std::size_t{1} << bits) - 1),
        slots_(static_cast<std::uint64_t*>(std::calloc(2 * (mask_ + 1), sizeof(std::uint64_t)))) {
    if (slots_ == nullptr)
      throw std::bad_alloc();
  }
  ~TranspositionTable() { std::free(slots_); }
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // -1: unknown, else whether the mover wins.
  int Find(std::uint64_t key) const {
    const std::size_t b = 2 * (key & mask_);
    for (std::size_t k = 0; k < 2; ++k) {
      const std::uint64_t e = Load(b + k);
      if ((e & 1) != 0 && (e >> 16) == (key >> 16))
        return static_cast<int>((e >> 2) & 1);
    }
    return -1;
  }

  void Store(std::uint64_t key, bool wins, int work) {
    const std::size_t b = 2 * (key & mask_);
    const std::uint64_t e = (key >> 16 << 16) | static_cast<std::uint64_t>(work & 63) << 3 |
                            static_cast<std::uint64_t>(wins) << 2 | 1;
    const std::uint64_t deep = Load(b);
    const bool same = (deep >> 16) == (key >> 16);
    if ((deep & 1) == 0 || same || work >= static_cast<int>((deep >> 3) & 63)) {
      if ((deep & 1) != 0 && !same)
        Put(b + 1, deep);
      Put(b, e);
    } else {
      Put(b + 1, e);
    }
  }

 private:
  std::uint64_t Load(std::size_t i) const {
    return std::atomic_ref<std::uint64_t>(slots_[i]).load(std::memory_order_relaxed);
  }
  void Put(std::size_t i, std::uint64_t e) const {
    std::atomic_ref<std::uint64_t>(slots_[i]).store(e, std::memory_order_relaxed);
  }

  std::size_t mask_;
  std::uint64_t* slots_;
};

int WorkOf(std::int64_t nodes) {
  int w = 0;
  while (nodes > 1 && w < 63) {
    nodes >>= 1;
    ++w;
  }
  return w;
}

// For every row of nine cells: the cells that taking pairs from the left covers, and how
// many pairs that makes.
struct RowPairs {
  std::array<std::uint16_t, 512> covered{};
  std::array<std::uint8_t, 512> count{};

  RowPairs() {
    for (unsigned row = 0; row < 512; ++row) {
      for (unsigned x = 0; x + 1 < kMaxSide; ++x) {
        const unsigned pair = 3u << x;
        if ((row & pair) == pair && (covered[row] & pair) == 0) {
          covered[row] = static_cast<std::uint16_t>(covered[row] | pair);
          ++count[row];
        }
      }
    }
  }
};

const RowPairs& TheRowPairs() {
  static const RowPairs pairs;
  return pairs;
}

// Placements of the mover, none safe and none overlapping, such that no single placement of
// the opponent touches two of them: the opponent can take them away only one per move.
// Counted on the transposed board `t`, whose rows are the mover's columns: a placement in
// one column must keep clear of the rows that the chosen ones in the column before cover.
int LooseVerticalPairs(Bits t) {
  const RowPairs& table = TheRowPairs();
  const Bits unsafe = t & ((t << kStride) | (t >> kStride));
  int count = 0;
  unsigned before = 0;
  for (int column = 0; column < kMaxSide; ++column) {
    const unsigned cells = static_cast<unsigned>(unsafe >> (kStride * column)) & 0x1FF & ~before;
    count += table.count[cells];
    before = table.covered[cells];
  }
  return count;
}

std::uint64_t CanonicalKey(const Hashes& h) {
  return std::min(std::min(h[0], h[1]), std::min(h[2], h[3]));
}

// The moves that the side placing vertically in `a` (`t` being `a` transposed) can make
// whatever the other side does, beyond its safe placements, moving first or second. Two
// counts of its placements outside the safe cells, each a floor:
//   - loose ones (see above): the opponent takes away one per move, so they are shared out
//     turn about;
//   - any set of placements side by side: one move of the opponent covers two cells and so
//     takes away at most two of them, while each of the side's own moves uses one.
int UnsafeGuaranteed(Bits a, Bits t, Bits safeCells, bool first) {
  const int loose = LooseVerticalPairs(t);
  const int packed = DisjointVerticalPairs(a & ~safeCells);
  return first ? std::max((loose + 1) / 2, (packed + 2) / 3) : std::max(loose / 2, packed / 3);
}

class FixedSearch {
 public:
  // A helper searches the same tree to fill the shared table for the main search: it tries
  // the best placement first like the main search and the others from the far end, so that
  // where every placement has to be tried the two work towards each other.
  FixedSearch(SearchBudget& budget, TranspositionTable& table, int lookAheadCells,
              bool helper = false)
      : budget_(budget), table_(table), lookAheadCells_(lookAheadCells), helper_(helper) {}

  int rootMove_ = -1;  // the winning placement found at the root, if the search named one

  // Whether the mover, placing vertically in `a`, wins; `b` is `a` transposed, and `ha`,
  // `hb` their keys. Meaningless once the budget has expired.
  bool Wins(Bits a, Bits b, const Hashes& ha, const Hashes& hb, int ply = 0) {
    if (budget_.Tick())
      return false;
    const Bits moves = VerticalPairs(a);
    if (moves == 0)
      return false;
    const Bits safeCells = WithoutHorizontalNeighbour(a);
    const Bits safeMoves = VerticalPairs(safeCells);
    // Moving first, the mover keeps at least half, rounded up, of the loose placements; the
    // opponent, moving second, half rounded down.
    const int mySafe = DisjointVerticalPairs(safeCells);
    const int theirRoom = DisjointVerticalPairs(b);
    if (mySafe + UnsafeGuaranteed(a, b, safeCells, true) > theirRoom)
      return true;
    const Bits theirSafeCells = WithoutHorizontalNeighbour(b);
    if (DisjointVerticalPairs(theirSafeCells) + UnsafeGuaranteed(b, a, theirSafeCells, false) >=
        DisjointVerticalPairs(a))
      return false;
    const Bits candidates = moves & ~safeMoves;
    if (candidates == 0)
      return false;

    const std::uint64_t key = CanonicalKey(ha);
    if (const int known = table_.Find(key); known >= 0)
      return known != 0;
    const Keys& keys = TheKeys();
    // Large positions look their replies up in the table before searching any: one already
    // known to be lost ends the search at once (in small ones the look-ups cost more than
    // they save). Not at the root of the main search: its answer must not depend on what a
    // helper has found so far, so that a position always gets the same winning placement.
    const bool lookAhead = PopCount(a) >= lookAheadCells_ && (ply > 0 || helper_);

    std::array<int, kCellBits> order{};  // a 9 by 9 board has 72 placements each way
    std::array<int, kCellBits> score{};
    int count = 0;
    for (Bits m = candidates; m != 0; m &= m - 1) {
      const int i = LowestBit(m);
      const int ti = keys.transposed[i];
      const int tj = keys.transposed[i + kStride];
      const Bits around = OneBit(i) | OneBit(i + kStride);
      const Bits na = a & ~around;
      const Bits nb = b & ~(OneBit(ti) | OneBit(tj));
      const Bits mySafeCellsAfter = WithoutHorizontalNeighbour(na);
      const int mySafeAfter = DisjointVerticalPairs(mySafeCellsAfter);
      const int theirRoomAfter = DisjointVerticalPairs(nb);
      bool won = mySafeAfter + UnsafeGuaranteed(na, nb, mySafeCellsAfter, false) >= theirRoomAfter;
      if (!won && lookAhead) {
        Hashes h = hb;
        for (int s = 0; s < 4; ++s)
          h[s] ^= keys.cell[s][ti] ^ keys.cell[s][tj];
        won = table_.Find(CanonicalKey(h)) == 0;
      }
      if (won) {
        // The opponent, to move, loses.
        table_.Store(key, true, 0);
        if (ply == 0)
          rootMove_ = i;
        return true;
      }
      const int theirSafeAfter = DisjointVerticalPairs(WithoutHorizontalNeighbour(nb));
      // Safe placements won and taken away weigh most, then the room left to each side; ties
      // keep the order of the cells, from the top left. (Breaking ties by where placements
      // won elsewhere in the search, or by how close they lie to occupied cells, made the
      // searches of empty rectangles larger by a third and more.)
      const int sc =
          4 * (mySafeAfter - theirSafeAfter) + (DisjointVerticalPairs(na) - theirRoomAfter);
      int k = count++;
      while (k > 0 && score[k - 1] < sc) {
        order[k] = order[k - 1];
        score[k] = score[k - 1];
        --k;
      }
      order[k] = i;
      score[k] = sc;
    }

    const std::int64_t before = budget_.Nodes();
    for (int n = 0; n < count; ++n) {
      const int i = helper_ && n > 0 ? order[count - n] : order[n];
      const int j = i + kStride;
      const int ti = keys.transposed[i];
      const int tj = keys.transposed[j];
      Hashes na = ha;
      Hashes nb = hb;
      for (int s = 0; s < 4; ++s) {
        na[s] ^= keys.cell[s][i] ^ keys.cell[s][j];
        nb[s] ^= keys.cell[s][ti] ^ keys.cell[s][tj];
      }
      const bool replyWins =
          Wins(b & ~(OneBit(ti) | OneBit(tj)), a & ~(OneBit(i) | OneBit(j)), nb, na, ply + 1);
      if (budget_.Expired())
        return false;
      if (!replyWins) {
        table_.Store(key, true, WorkOf(budget_.Nodes() - before));
        if (ply == 0)
          rootMove_ = i;
        return true;
      }
    }
    table_.Store(key, false, WorkOf(budget_.Nodes() - before));
    return false;
  }

 private:
  SearchBudget& budget_;
  TranspositionTable& table_;
  int lookAheadCells_;
  bool helper_;
};

}  // namespace

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options) {
  const Keys& keys = TheKeys();
  const Bits a = verticalToMove ? empty : Transpose(empty);
  const Bits b = Transpose(a);
  // Small boards need only a small table; the memory of a large one is touched only where
  // the search stores something.
  TranspositionTable table(std::clamp(PopCount(empty) / 3 + 2, 10, 24));
  FixedSearch search(budget, table, options.lookAheadCells);
  CoreAnswer answer;
  // A second thread pays only on positions that take a while.
  std::atomic<bool> done = false;
  SearchBudget helperBudget(budget.Limit(), &done);
  std::thread helper;
  if (PopCount(empty) >= options.helperCells && std::thread::hardware_concurrency() > 1) {
    helper = std::thread([&] {
      FixedSearch(helperBudget, table, options.lookAheadCells, true)
          .Wins(a, b, HashOf(a), HashOf(b));
    });
  }
  const bool wins = search.Wins(a, b, HashOf(a), HashOf(b));
  done = true;
  if (helper.joinable())
    helper.join();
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
    answer.moveCell = verticalToMove ? search.rootMove_ : keys.transposed[search.rootMove_];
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
      const Bits nb = b & ~(OneBit(keys.transposed[i]) | OneBit(keys.transposed[j]));
      const bool replyWins = search.Wins(nb, na, HashOf(nb), HashOf(na), 1);
      if (budget.Expired())
        return answer;
      if (!replyWins) {
        answer.outcome = Outcome::kMoverWins;
        answer.moveVertical = verticalToMove;
        answer.moveCell = verticalToMove ? i : keys.transposed[i];
        return answer;
      }
    }
  }
  return answer;  // unreachable for a sound search: a won position has a winning placement
}

}  // namespace tatayoko::solver
