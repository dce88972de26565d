// The free rule: both sides place either way, so a position is a sum of independent
// regions (the connected groups of empty cells) and each region is worth a nim heap, its
// value being the least number not among the values that its placements lead to, where a
// position of several regions is worth the exclusive or of theirs. The mover wins exactly
// when the whole position is worth something other than 0.
//
// Small regions get their exact value, kept in a cache under a form that all eight turns
// and mirror images of a region share. Large regions are not valued: for them the search
// asks only whether the sum of the large regions and a nim heap (the small regions'
// values together) is lost for the mover, which a single winning reply settles.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "solver/search_core.h"

namespace tatayoko::solver {
namespace {

// Regions of up to this many cells get an exact value.
constexpr int kSmallRegion = 18;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t HashBits(Bits b) {
  return Mix(static_cast<std::uint64_t>(b) ^ Mix(static_cast<std::uint64_t>(b >> 64) + 0x9E37));
}

Bits RegionAt(Bits cells, Bits seed) {
  Bits region = seed;
  for (;;) {
    const Bits grown = (region | Neighbours(region)) & cells;
    if (grown == region)
      return region;
    region = grown;
  }
}

// The least of the eight images of a region, each moved to the top left corner.
Bits CanonicalRegion(Bits region) {
  std::array<int, kMaxSide * kMaxSide> xs{};
  std::array<int, kMaxSide * kMaxSide> ys{};
  int n = 0;
  int maxX = 0;
  int maxY = 0;
  int minX = kMaxSide;
  int minY = kMaxSide;
  for (Bits r = region; r != 0; r &= r - 1) {
    const int i = LowestBit(r);
    xs[n] = CellX(i);
    ys[n] = CellY(i);
    minX = std::min(minX, xs[n]);
    minY = std::min(minY, ys[n]);
    maxX = std::max(maxX, xs[n]);
    maxY = std::max(maxY, ys[n]);
    ++n;
  }
  Bits best = 0;
  bool first = true;
  for (int s = 0; s < 8; ++s) {
    Bits image = 0;
    for (int k = 0; k < n; ++k) {
      int x = (s & 1) ? maxX - xs[k] : xs[k] - minX;
      int y = (s & 2) ? maxY - ys[k] : ys[k] - minY;
      if (s & 4)
        std::swap(x, y);
      image |= OneBit(BitIndex(x, y));
    }
    if (first || image < best) {
      best = image;
      first = false;
    }
  }
  return best;
}

enum class Symmetry { kNone, kSecondWins, kFirstWins };

// A region that a half turn maps onto itself is lost for the mover when no placement lies
// across the centre: every placement then has a twin that does not overlap it, which the
// second player plays in answer. When one placement lies across the centre, the mover
// takes it and answers in the same way from then on.
Symmetry HalfTurnSymmetry(Bits region) {
  int minX = kMaxSide;
  int minY = kMaxSide;
  int maxX = 0;
  int maxY = 0;
  for (Bits r = region; r != 0; r &= r - 1) {
    const int i = LowestBit(r);
    minX = std::min(minX, CellX(i));
    minY = std::min(minY, CellY(i));
    maxX = std::max(maxX, CellX(i));
    maxY = std::max(maxY, CellY(i));
  }
  Bits turned = 0;
  for (Bits r = region; r != 0; r &= r - 1) {
    const int i = LowestBit(r);
    turned |= OneBit(BitIndex(minX + maxX - CellX(i), minY + maxY - CellY(i)));
  }
  if (turned != region)
    return Symmetry::kNone;
  const int sx = minX + maxX;
  const int sy = minY + maxY;
  if (sx % 2 == 1 && sy % 2 == 1)
    return Symmetry::kSecondWins;  // the centre is a cell corner
  if (sx % 2 == 0 && sy % 2 == 0) {
    // The centre is a cell; only an occupied one keeps placements apart from their twins.
    return (region & OneBit(BitIndex(sx / 2, sy / 2))) ? Symmetry::kNone : Symmetry::kSecondWins;
  }
  // The centre is the midpoint of the edge between two cells.
  const int x = sx / 2;
  const int y = sy / 2;
  const Bits across = sx % 2 == 1 ? OneBit(BitIndex(x, y)) | OneBit(BitIndex(x + 1, y))
                                  : OneBit(BitIndex(x, y)) | OneBit(BitIndex(x, y + 1));
  return (region & across) == across ? Symmetry::kFirstWins : Symmetry::kSecondWins;
}

// Every placement in a set of cells, as the pair of cells it covers.
template <typename F>
void ForEachPlacement(Bits cells, F&& f) {
  for (Bits m = HorizontalPairs(cells); m != 0; m &= m - 1) {
    const int i = LowestBit(m);
    f(i, false, OneBit(i) | OneBit(i + 1));
  }
  for (Bits m = VerticalPairs(cells); m != 0; m &= m - 1) {
    const int i = LowestBit(m);
    f(i, true, OneBit(i) | OneBit(i + kStride));
  }
}

// The values of small regions. The cache forgets entries when it runs full; that costs
// time, never correctness. Bits 120 and up of a stored region, never cells, hold its value.
class ValueCache {
 public:
  explicit ValueCache(int bits)
      : slots_(std::size_t{1} << bits, 0), mask_((std::size_t{1} << bits) - 1) {}

  int Find(Bits region) const {
    const std::size_t h = HashBits(region) & mask_;
    for (std::size_t k = 0; k < kProbe; ++k) {
      const Bits s = slots_[(h + k) & mask_];
      if (s == 0)
        return -1;
      if ((s & kCellMask) == region)
        return static_cast<int>(s >> 120);
    }
    return -1;
  }

  void Store(Bits region, int value) {
    const std::size_t h = HashBits(region) & mask_;
    const Bits entry = region | (static_cast<Bits>(value) << 120);
    for (std::size_t k = 0; k < kProbe; ++k) {
      Bits& s = slots_[(h + k) & mask_];
      if (s == 0) {
        s = entry;
        return;
      }
    }
    slots_[(h + (victim_++ % kProbe)) & mask_] = entry;
  }

 private:
  static constexpr std::size_t kProbe = 4;
  static constexpr Bits kCellMask = (Bits{1} << kCellBits) - 1;
  std::vector<Bits> slots_;
  std::size_t mask_;
  std::size_t victim_ = 0;
};

// Large regions, kept in canonical form.
struct LargeRegions {
  int count = 0;
  std::array<Bits, kMaxSide * kMaxSide / (kSmallRegion + 1) + 1> region{};

  void Add(Bits r) { region[static_cast<std::size_t>(count++)] = r; }

  // Two equal regions are worth 0 together and leave the outcome as it is.
  void Normalize() {
    for (int k = 1; k < count; ++k) {
      for (int j = k;
           j > 0 && region[static_cast<std::size_t>(j)] < region[static_cast<std::size_t>(j - 1)];
           --j)
        std::swap(region[static_cast<std::size_t>(j)], region[static_cast<std::size_t>(j - 1)]);
    }
    int kept = 0;
    for (int k = 0; k < count; ++k) {
      if (k + 1 < count &&
          region[static_cast<std::size_t>(k)] == region[static_cast<std::size_t>(k + 1)]) {
        ++k;
        continue;
      }
      region[static_cast<std::size_t>(kept++)] = region[static_cast<std::size_t>(k)];
    }
    count = kept;
  }
};

class FreeSearch {
 public:
  FreeSearch(SearchBudget& budget, int tableBits)
      : budget_(budget), values_(tableBits), outcomes_(std::size_t{1} << (tableBits - 2)) {}

  // Splits a set of cells into regions: small ones add their value into `heap`, large
  // ones go to `large`. False when the budget expired on the way.
  bool Split(Bits cells, int& heap, LargeRegions& large) {
    while (cells != 0) {
      const Bits region = RegionAt(cells, cells & (~cells + 1));
      cells &= ~region;
      if (PopCount(region) < 2)
        continue;
      if (PopCount(region) <= kSmallRegion) {
        const int v = Value(CanonicalRegion(region));
        if (budget_.Expired())
          return false;
        heap ^= v;
      } else {
        large.Add(CanonicalRegion(region));
      }
    }
    return true;
  }

  // The value of a region given in canonical form.
  int Value(Bits region) {
    const int known = values_.Find(region);
    if (known >= 0)
      return known;
    if (budget_.Tick())
      return 0;
    if (HalfTurnSymmetry(region) == Symmetry::kSecondWins) {
      values_.Store(region, 0);
      return 0;
    }
    std::array<std::uint64_t, 3> seen{};
    bool ok = true;
    ForEachPlacement(region, [&](int, bool, Bits pair) {
      if (!ok)
        return;
      int heap = 0;
      Bits rest = region & ~pair;
      while (rest != 0) {
        const Bits part = RegionAt(rest, rest & (~rest + 1));
        rest &= ~part;
        if (PopCount(part) >= 2)
          heap ^= Value(CanonicalRegion(part));
      }
      if (budget_.Expired()) {
        ok = false;
        return;
      }
      seen[static_cast<std::size_t>(heap / 64)] |= std::uint64_t{1} << (heap % 64);
    });
    if (!ok)
      return 0;
    int mex = 0;
    while (seen[static_cast<std::size_t>(mex / 64)] >> (mex % 64) & 1)
      ++mex;
    values_.Store(region, mex);
    return mex;
  }

  // Whether the mover wins the sum of the large regions and a nim heap of size `heap`.
  bool Wins(LargeRegions large, int heap) {
    large.Normalize();
    if (large.count == 0)
      return heap != 0;
    if (budget_.Tick())
      return false;
    if (large.count == 1 && heap == 0) {
      const Symmetry s = HalfTurnSymmetry(large.region[0]);
      if (s != Symmetry::kNone)
        return s == Symmetry::kFirstWins;
    }
    std::uint64_t key = Mix(static_cast<std::uint64_t>(heap) + 1);
    for (int k = 0; k < large.count; ++k)
      key = Mix(key ^ HashBits(large.region[static_cast<std::size_t>(k)]));
    OutcomeEntry& slot = outcomes_[key & (outcomes_.size() - 1)];
    if (slot.key == key)
      return slot.wins;

    bool wins = false;
    for (int k = 0; k < large.count && !wins; ++k) {
      const Bits region = large.region[static_cast<std::size_t>(k)];
      ForEachPlacement(region, [&](int, bool, Bits pair) {
        if (wins || budget_.Expired())
          return;
        LargeRegions next;
        for (int o = 0; o < large.count; ++o) {
          if (o != k)
            next.Add(large.region[static_cast<std::size_t>(o)]);
        }
        int h = heap;
        if (!Split(region & ~pair, h, next))
          return;
        if (!Wins(next, h) && !budget_.Expired())
          wins = true;
      });
    }
    for (int j = 0; j < heap && !wins && !budget_.Expired(); ++j) {
      if (!Wins(large, j))
        wins = true;
    }
    if (budget_.Expired())
      return false;
    slot = {key, wins};
    return wins;
  }

 private:
  struct OutcomeEntry {
    std::uint64_t key = 0;
    bool wins = false;
  };

  SearchBudget& budget_;
  ValueCache values_;
  std::vector<OutcomeEntry> outcomes_;
};

}  // namespace

CoreAnswer SolveFreeRule(Bits empty, SearchBudget& budget) {
  FreeSearch search(budget, std::min(22, 8 + PopCount(empty) / 3));
  CoreAnswer answer;
  int heap = 0;
  LargeRegions large;
  if (!search.Split(empty, heap, large))
    return answer;
  const bool wins = search.Wins(large, heap);
  if (budget.Expired())
    return answer;
  if (!wins) {
    answer.outcome = Outcome::kMoverLoses;
    return answer;
  }
  // The position is won: some placement leaves a position that is lost for the opponent.
  bool found = false;
  ForEachPlacement(empty, [&](int cell, bool vertical, Bits pair) {
    if (found || budget.Expired())
      return;
    int h = 0;
    LargeRegions next;
    if (!search.Split(empty & ~pair, h, next))
      return;
    if (!search.Wins(next, h) && !budget.Expired()) {
      found = true;
      answer.moveCell = cell;
      answer.moveVertical = vertical;
    }
  });
  if (budget.Expired() || !found)
    return answer;
  answer.outcome = Outcome::kMoverWins;
  return answer;
}

}  // namespace tatayoko::solver
