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
#include <cstdint>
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

// One entry of the table of solved positions. Each bucket holds one entry that only a larger
// search may replace and one that every new result replaces.
struct Entry {
  std::uint64_t key = 0;
  std::uint8_t used = 0;
  std::uint8_t wins = 0;
  std::uint8_t work = 0;  // about log2 of the nodes that the result cost
};

struct Bucket {
  Entry deep;
  Entry recent;
};

class TranspositionTable {
 public:
  explicit TranspositionTable(int bits)
      : buckets_(std::size_t{1} << bits), mask_((1u << bits) - 1) {}

  const Entry* Find(std::uint64_t key) const {
    const Bucket& b = buckets_[key & mask_];
    if (b.deep.used && b.deep.key == key)
      return &b.deep;
    if (b.recent.used && b.recent.key == key)
      return &b.recent;
    return nullptr;
  }

  void Store(std::uint64_t key, bool wins, int work) {
    Bucket& b = buckets_[key & mask_];
    const Entry e{key, 1, static_cast<std::uint8_t>(wins), static_cast<std::uint8_t>(work)};
    if (!b.deep.used || b.deep.key == key || work >= b.deep.work) {
      if (b.deep.used && b.deep.key != key)
        b.recent = b.deep;
      b.deep = e;
    } else {
      b.recent = e;
    }
  }

 private:
  std::vector<Bucket> buckets_;
  std::uint64_t mask_;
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

class FixedSearch {
 public:
  FixedSearch(SearchBudget& budget, int tableBits) : budget_(budget), table_(tableBits) {}

  // Whether the mover, placing vertically in `a`, wins; `b` is `a` transposed, and `ha`,
  // `hb` their keys. Meaningless once the budget has expired.
  int rootMove_ = -1;  // the winning placement found at the root, if the search named one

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
    if (mySafe + (LooseVerticalPairs(b) + 1) / 2 > theirRoom)
      return true;
    const int theirSafe = DisjointVerticalPairs(WithoutHorizontalNeighbour(b));
    if (theirSafe + LooseVerticalPairs(a) / 2 >= DisjointVerticalPairs(a))
      return false;
    const Bits candidates = moves & ~safeMoves;
    if (candidates == 0)
      return false;

    int symmetry = 0;
    for (int s = 1; s < 4; ++s) {
      if (ha[s] < ha[symmetry])
        symmetry = s;
    }
    const std::uint64_t key = ha[symmetry];
    if (const Entry* e = table_.Find(key))
      return e->wins;
    const Keys& keys = TheKeys();

    std::array<int, 64> order{};
    std::array<int, 64> score{};
    int count = 0;
    for (Bits m = candidates; m != 0; m &= m - 1) {
      const int i = LowestBit(m);
      const Bits around = OneBit(i) | OneBit(i + kStride);
      const Bits na = a & ~around;
      const Bits nb = b & ~(OneBit(keys.transposed[i]) | OneBit(keys.transposed[i + kStride]));
      const int mySafeAfter = DisjointVerticalPairs(WithoutHorizontalNeighbour(na));
      const int theirRoomAfter = DisjointVerticalPairs(nb);
      if (mySafeAfter + LooseVerticalPairs(nb) / 2 >= theirRoomAfter) {
        // The opponent, to move, loses by the counts alone.
        table_.Store(key, true, 0);
        if (ply == 0)
          rootMove_ = i;
        return true;
      }
      const int theirSafeAfter = DisjointVerticalPairs(WithoutHorizontalNeighbour(nb));
      // Safe placements won and taken away weigh most, then the room left to each side.
      int s = 4 * (mySafeAfter - theirSafeAfter) + (DisjointVerticalPairs(na) - theirRoomAfter);
      int k = count++;
      while (k > 0 && score[k - 1] < s) {
        order[k] = order[k - 1];
        score[k] = score[k - 1];
        --k;
      }
      order[k] = i;
      score[k] = s;
    }

    const std::int64_t before = budget_.Nodes();
    for (int n = 0; n < count; ++n) {
      const int i = order[n];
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
  TranspositionTable table_;
};

}  // namespace

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget) {
  const Keys& keys = TheKeys();
  const Bits a = verticalToMove ? empty : Transpose(empty);
  const Bits b = Transpose(a);
  // Small boards need only a small table, and clearing a large one would cost more than
  // the search.
  FixedSearch search(budget, std::min(22, 8 + PopCount(empty) / 3));
  CoreAnswer answer;
  const bool wins = search.Wins(a, b, HashOf(a), HashOf(b));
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
