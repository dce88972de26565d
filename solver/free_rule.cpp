// The free rule: both sides place either way, so a position is a sum of independent
// regions (the connected groups of empty cells) and each region is worth a nim heap, its
// value being the least number not among the values that its placements lead to, where a
// position of several regions is worth the exclusive or of theirs. The mover wins exactly
// when the whole position is worth something other than 0.
//
// Small regions get their exact value, kept in a cache under a form that all eight turns
// and mirror images of a region share. A large region is valued only through searches that
// ask whether it and a nim heap (the other regions' values together) are lost for the
// mover, which a single winning reply settles for a heap other than its value; the search
// keeps for each large region its value once found and the heaps beside which the mover
// wins.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

#include "solver/search_core.h"

namespace tatayoko::solver {
namespace {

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

// Row tables for turning and mirroring regions a row of nine cells at a time.
struct RowTables {
  std::array<std::uint16_t, 512> reversed{};  // the row read from right to left
  std::array<Bits, 512> column{};             // the row stood up as column 0

  RowTables() {
    for (unsigned row = 0; row < 512; ++row) {
      for (int x = 0; x < kMaxSide; ++x) {
        if ((row >> x) & 1) {
          reversed[row] = static_cast<std::uint16_t>(reversed[row] | (1u << (kMaxSide - 1 - x)));
          column[row] |= OneBit(BitIndex(0, x));
        }
      }
    }
  }
};

const RowTables& TheRowTables() {
  static const RowTables tables;
  return tables;
}

// The least of the four images of a region, given in the top left corner as `h` rows of
// width `w`, under the mirror images left-right and up-down.
Bits LeastMirrorImage(const std::array<unsigned, kMaxSide>& rows, int w, int h) {
  const RowTables& t = TheRowTables();
  Bits plain = 0;
  Bits mirrored = 0;
  Bits flipped = 0;
  Bits both = 0;
  for (int y = 0; y < h; ++y) {
    const unsigned row = rows[static_cast<std::size_t>(y)];
    const unsigned rev = static_cast<unsigned>(t.reversed[row]) >> (kMaxSide - w);
    plain |= static_cast<Bits>(row) << (kStride * y);
    mirrored |= static_cast<Bits>(rev) << (kStride * y);
    flipped |= static_cast<Bits>(row) << (kStride * (h - 1 - y));
    both |= static_cast<Bits>(rev) << (kStride * (h - 1 - y));
  }
  return std::min(std::min(plain, mirrored), std::min(flipped, both));
}

// The least of the eight images of a region, each moved to the top left corner.
Bits CanonicalRegion(Bits region) {
  constexpr Bits kColumn0 = [] {
    Bits c = 0;
    for (int y = 0; y < kMaxSide; ++y)
      c |= OneBit(BitIndex(0, y));
    return c;
  }();
  // Into the top left corner: whole empty rows off the top, then empty columns off the left.
  while ((region & 0x1FF) == 0)
    region >>= kStride;
  while ((region & kColumn0) == 0)
    region >>= 1;
  const RowTables& t = TheRowTables();
  std::array<unsigned, kMaxSide> rows{};
  int h = 0;
  unsigned widthMask = 0;
  Bits standing = 0;  // the region turned over its diagonal
  for (Bits r = region; r != 0; r >>= kStride, ++h) {
    const unsigned row = static_cast<unsigned>(r) & 0x1FF;
    rows[static_cast<std::size_t>(h)] = row;
    widthMask |= row;
    standing |= t.column[row] << h;
  }
  const int w = std::bit_width(widthMask);
  std::array<unsigned, kMaxSide> columns{};
  for (int x = 0; x < w; ++x)
    columns[static_cast<std::size_t>(x)] = static_cast<unsigned>(standing >> (kStride * x)) & 0x1FF;
  return std::min(LeastMirrorImage(rows, w, h), LeastMirrorImage(columns, h, w));
}

// The turns and mirror images that map a region in canonical form (in the top left corner)
// onto itself, each as the place of every cell under it; the identity is left out.
struct SelfSymmetries {
  int count = 0;
  std::array<std::array<std::uint8_t, kCellBits>, 7> image{};
};

SelfSymmetries SymmetriesOf(Bits region) {
  int w = 0;
  int h = 0;
  for (Bits r = region; r != 0; r &= r - 1) {
    const int i = LowestBit(r);
    w = std::max(w, CellX(i) + 1);
    h = std::max(h, CellY(i) + 1);
  }
  SelfSymmetries result;
  for (int s = 1; s < 8; ++s) {
    if ((s & 4) != 0 && w != h)
      continue;
    auto& image = result.image[static_cast<std::size_t>(result.count)];
    Bits mapped = 0;
    for (Bits r = region; r != 0; r &= r - 1) {
      const int i = LowestBit(r);
      int x = (s & 1) ? w - 1 - CellX(i) : CellX(i);
      int y = (s & 2) ? h - 1 - CellY(i) : CellY(i);
      if (s & 4)
        std::swap(x, y);
      image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(BitIndex(x, y));
      mapped |= OneBit(BitIndex(x, y));
    }
    if (mapped == region)
      ++result.count;
  }
  return result;
}

// Whether a placement is the least of its images under the region's symmetries: the others
// lead to positions that are the same up to a turn or mirror image, so only this one need be
// tried.
bool FirstOfItsImages(const SelfSymmetries& symmetries, Bits pair) {
  const int i = LowestBit(pair);
  const int j = LowestBit(pair & (pair - 1));
  for (int s = 0; s < symmetries.count; ++s) {
    const auto& image = symmetries.image[static_cast<std::size_t>(s)];
    const Bits mapped =
        OneBit(image[static_cast<std::size_t>(i)]) | OneBit(image[static_cast<std::size_t>(j)]);
    if (mapped < pair)
      return false;
  }
  return true;
}

enum class Symmetry { kNone, kSecondWins, kFirstWins };

// A region that a half turn maps onto itself is lost for the mover when no placement lies
// across the centre: every placement then has a twin that does not overlap it, which the
// second player plays in answer. When one placement lies across the centre, the mover
// takes it (given in `centre` when asked for) and answers in the same way from then on.
// The cells need not be connected.
Symmetry HalfTurnSymmetry(Bits region, Bits* centre = nullptr) {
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
  if ((region & across) != across)
    return Symmetry::kSecondWins;
  if (centre != nullptr)
    *centre = across;
  return Symmetry::kFirstWins;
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
      : slots_(std::size_t{1} << bits), mask_((std::size_t{1} << bits) - 1) {}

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
  ZeroedTable<Bits> slots_;
  std::size_t mask_;
  std::size_t victim_ = 0;
};

// Large regions, kept in canonical form.
struct LargeRegions {
  int count = 0;
  std::array<Bits, kMaxSide * kMaxSide / (kMinSmallRegionCells + 1) + 1> region{};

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

// What is known of large regions in canonical form: a region's value, or beside which heaps
// the mover wins. One entry per region, so that one look serves every heap; a newer region
// takes the place of an older one. The search threads share the table. An entry is two
// 64-bit words, each read and written whole: the facts, and the region's key mixed with
// them, so that an entry read while another thread writes it fails the key test.
class RecordTable {
 public:
  explicit RecordTable(int bits)
      : words_(std::size_t{2} << bits), mask_((std::size_t{1} << bits) - 1) {}

  // -1 when the outcome of a region beside a heap is not known, else whether the mover wins.
  int Known(Bits region, int heap) {
    const std::uint64_t facts = FactsOf(region);
    if (facts == 0)
      return -1;
    const auto valuePlusOne = static_cast<std::uint32_t>(facts >> 32);
    if (valuePlusOne > 0)
      return valuePlusOne != static_cast<std::uint32_t>(heap) + 1;
    return heap < 32 && (facts >> heap & 1) != 0 ? 1 : -1;
  }

  void Store(Bits region, int heap, bool wins) {
    std::uint64_t facts = FactsOf(region);
    // The mover loses beside a heap exactly when the heap is worth as much as the region.
    if (!wins)
      facts = (facts & 0xFFFFFFFFu) | (static_cast<std::uint64_t>(heap) + 1) << 32;
    else if (heap < 32)
      facts |= std::uint64_t{1} << heap;
    const std::size_t i = 2 * (HashBits(region) & mask_);
    Put(i, KeyOf(region) ^ facts);
    Put(i + 1, facts);
  }

 private:
  static std::uint64_t KeyOf(Bits region) { return HashBits(region) | 1; }

  // The facts kept for a region, 0 when none.
  std::uint64_t FactsOf(Bits region) {
    const std::size_t i = 2 * (HashBits(region) & mask_);
    const std::uint64_t facts = Load(i + 1);
    return (Load(i) ^ facts) == KeyOf(region) ? facts : 0;
  }

  std::uint64_t Load(std::size_t i) {
    return std::atomic_ref<std::uint64_t>(words_[i]).load(std::memory_order_relaxed);
  }
  void Put(std::size_t i, std::uint64_t w) {
    std::atomic_ref<std::uint64_t>(words_[i]).store(w, std::memory_order_relaxed);
  }

  ZeroedTable<std::uint64_t> words_;
  std::size_t mask_;
};

// On cache lines of its own (see SearchBudget): the searches of two threads lie side by side,
// and each writes its killers all the time.
class alignas(64) FreeSearch {
 public:
  FreeSearch(SearchBudget& budget, RecordTable& records, int tableBits, int smallRegion)
      : smallRegion_(std::max(smallRegion, kMinSmallRegionCells)),
        budget_(&budget),
        values_(tableBits),
        fewCellValues_(std::min(kFewCellTableBits, tableBits)),
        records_(records) {}

  // Splits a set of cells into regions: small ones add their value into `heap`, large
  // ones go to `large`. False when the budget expired on the way.
  bool Split(Bits cells, int& heap, LargeRegions& large) {
    while (cells != 0) {
      const Bits region = RegionAt(cells, cells & (~cells + 1));
      cells &= ~region;
      if (PopCount(region) < 2)
        continue;
      if (PopCount(region) <= smallRegion_) {
        const int v = ValueAnywhere(region);
        if (budget_->Expired())
          return false;
        heap ^= v;
      } else {
        large.Add(CanonicalRegion(region));
      }
    }
    return true;
  }

  // The value of a region where it lies. Every placement in two or three cells leaves no
  // placement, so such a region is worth 1.
  int ValueAnywhere(Bits region) {
    const int cells = PopCount(region);
    if (cells == 2 || cells == 3)
      return 1;
    return Value(CanonicalRegion(region));
  }

  // The value of a region given in canonical form.
  int Value(Bits region) {
    ValueCache& cache = PopCount(region) <= kFewCells ? fewCellValues_ : values_;
    const int known = cache.Find(region);
    if (known >= 0)
      return known;
    if (budget_->Tick())
      return 0;
    if (HalfTurnSymmetry(region) == Symmetry::kSecondWins) {
      cache.Store(region, 0);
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
          heap ^= ValueAnywhere(part);
      }
      if (budget_->Expired()) {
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
    cache.Store(region, mex);
    return mex;
  }

  // The value of a large region in canonical form: the one heap beside which the mover
  // loses.
  int LargeValue(Bits region) {
    LargeRegions alone;
    alone.Add(region);
    for (int v = 0;; ++v) {
      const bool wins = Wins(alone, v);  // which keeps the value once it is found
      if (budget_->Expired())
        return 0;
      if (!wins)
        return v;
    }
  }

  // A key for a sum of large regions, normalized, and a heap.
  static std::uint64_t OutcomeKey(const LargeRegions& large, int heap) {
    std::uint64_t key = Mix(static_cast<std::uint64_t>(heap) + 1);
    for (int k = 0; k < large.count; ++k)
      key = Mix(key ^ HashBits(large.region[static_cast<std::size_t>(k)]));
    return key;
  }

  // Whether the mover wins the sum of the large regions and a nim heap of size `heap`.
  bool Wins(LargeRegions large, int heap) {
    large.Normalize();
    if (large.count == 0)
      return heap != 0;
    if (budget_->Tick())
      return false;
    // With several large regions, all but the largest are valued on their own: searched
    // together they would be searched in every combination of their positions.
    while (large.count > 1) {
      int smallest = 0;
      for (int k = 1; k < large.count; ++k) {
        if (PopCount(large.region[static_cast<std::size_t>(k)]) <
            PopCount(large.region[static_cast<std::size_t>(smallest)]))
          smallest = k;
      }
      const Bits region = large.region[static_cast<std::size_t>(smallest)];
      large.region[static_cast<std::size_t>(smallest)] =
          large.region[static_cast<std::size_t>(--large.count)];
      heap ^= LargeValue(region);
      if (budget_->Expired())
        return false;
    }
    const Bits region = large.region[0];
    if (const int known = Known(region, heap); known >= 0)
      return known != 0;
    if (heap == 0) {
      const Symmetry s = HalfTurnSymmetry(region);
      if (s != Symmetry::kNone)
        return s == Symmetry::kFirstWins;
    }

    std::vector<Child> children;
    bool wins = Replies(large, heap, children);
    for (const Child& c : children) {
      if (wins || budget_->Expired())
        break;
      if (!Wins(c.large, c.heap) && !budget_->Expired()) {
        wins = true;
        if (c.pair != 0)
          killers_[static_cast<std::size_t>(PopCount(region))] = c.pair;
      }
    }
    if (budget_->Expired())
      return false;
    records_.Store(region, heap, wins);
    return wins;
  }

  // A position that a placement leaves: its large regions, normalized, and its heap.
  struct Child {
    LargeRegions large;
    int heap = 0;
    int cells = 0;  // in large regions
    Bits pair = 0;  // the placement that leads here, if made in a large region
  };

  // The replies to a position of large regions, normalized, and a heap: true at once when one
  // is known to be lost for the opponent, else those not known to be won for the opponent,
  // in the order to try them. A reply that leaves fewer cells in large regions comes first,
  // as it is quicker to settle (moves that cut a region into two equal halves, which cancel,
  // are among them); placements that a region's symmetry maps onto one already listed are
  // left out, and the moves in the heap come last.
  bool Replies(const LargeRegions& large, int heap, std::vector<Child>& children) {
    bool wins = false;
    for (int k = 0; k < large.count && !wins; ++k) {
      const Bits region = large.region[static_cast<std::size_t>(k)];
      if (k > 0 && region == large.region[static_cast<std::size_t>(k - 1)])
        continue;
      const SelfSymmetries symmetries = SymmetriesOf(region);
      // The placement that last won in a region of as many cells comes first: the regions
      // met one after the other often differ in a few cells only.
      Bits& killer = killers_[static_cast<std::size_t>(PopCount(region))];
      const Bits first = (killer & region) == killer ? killer : 0;
      auto consider = [&](Bits pair) {
        Child c;
        c.pair = pair;
        for (int o = 0; o < large.count; ++o) {
          if (o != k)
            c.large.Add(large.region[static_cast<std::size_t>(o)]);
        }
        c.heap = heap;
        if (!Leave(region & ~pair, c))
          return;
        // A reply known to leave the opponent a win need not be tried.
        const int known = c.large.count == 0   ? c.heap != 0
                          : c.large.count == 1 ? Known(c.large.region[0], c.heap)
                                               : -1;
        if (known == 0) {
          wins = true;
          killer = pair;
        } else if (known < 0) {
          children.push_back(c);
        }
      };
      if (first != 0)
        consider(first);
      ForEachPlacement(region, [&](int, bool, Bits pair) {
        if (wins || budget_->Expired() || pair == first)
          return;
        if (symmetries.count == 0 || FirstOfItsImages(symmetries, pair))
          consider(pair);
      });
    }
    if (wins)
      return true;
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& x, const Child& y) { return x.cells < y.cells; });
    for (int j = 0; j < heap; ++j)
      children.push_back({large, j, 0});
    return false;
  }

  // Adds what is left of a region after a placement to a child that holds the rest of the
  // position: normalized, and its cells in large regions counted. False when the budget
  // expired on the way.
  bool Leave(Bits rest, Child& c) {
    if (!Split(rest, c.heap, c.large))
      return false;
    c.large.Normalize();
    for (int o = 0; o < c.large.count; ++o)
      c.cells += PopCount(c.large.region[static_cast<std::size_t>(o)]);
    return true;
  }

  int Known(Bits region, int heap) { return records_.Known(region, heap); }

  // The searches of one solve may run on several budgets, one after the other.
  void UseBudget(SearchBudget& budget) { budget_ = &budget; }

 private:
  int smallRegion_;
  SearchBudget* budget_;
  // Regions of few cells come in few shapes, which a table small enough to stay in the
  // processor's cache holds all of.
  static constexpr int kFewCells = 10;
  static constexpr int kFewCellTableBits = 14;
  ValueCache values_;
  ValueCache fewCellValues_;
  std::array<Bits, kCellBits + 1> killers_{};  // by the cells of the region
  RecordTable& records_;
};

}  // namespace

CoreAnswer SolveFreeRule(Bits empty, SearchBudget& budget, const SearchOptions& options) {
  // Small positions need small tables, which cost little to clear.
  const int tableBits = std::clamp(PopCount(empty) - 4, 10, 22);
  RecordTable records(tableBits - 1);
  FreeSearch search(budget, records, tableBits, options.smallRegionCells);
  CoreAnswer answer;
  Bits centre = 0;
  if (const Symmetry s = HalfTurnSymmetry(empty, &centre); s != Symmetry::kNone) {
    budget.Tick();  // the one position looked at
    answer.outcome = s == Symmetry::kFirstWins ? Outcome::kMoverWins : Outcome::kMoverLoses;
    if (s == Symmetry::kFirstWins) {
      answer.moveCell = LowestBit(centre);
      answer.moveVertical = (centre >> (answer.moveCell + kStride) & 1) != 0;
    }
    return answer;
  }
  int heap = 0;
  LargeRegions large;
  if (!search.Split(empty, heap, large))
    return answer;
  large.Normalize();
  if (large.count == 1 && heap == 0 && HalfTurnSymmetry(large.region[0]) == Symmetry::kSecondWins) {
    budget.Tick();  // the one position looked at
    answer.outcome = Outcome::kMoverLoses;
    return answer;
  }
  const bool twoThreads =
      PopCount(empty) >= options.freeHelperCells && std::thread::hardware_concurrency() > 1;
  if (!twoThreads) {
    const bool wins = search.Wins(large, heap);
    if (budget.Expired())
      return answer;
    if (!wins) {
      answer.outcome = Outcome::kMoverLoses;
      return answer;
    }
  }

  // A winning placement: one that leaves a position lost for the opponent. Placements that
  // leave the same position are tried once.
  struct RootMove {
    FreeSearch::Child child;
    int cell = 0;
    bool vertical = false;
  };
  std::vector<RootMove> moves;
  std::vector<std::uint64_t> keys;
  ForEachPlacement(empty, [&](int cell, bool vertical, Bits pair) {
    FreeSearch::Child c;
    if (!search.Leave(empty & ~pair, c))
      return;
    const std::uint64_t key = FreeSearch::OutcomeKey(c.large, c.heap);
    if (std::find(keys.begin(), keys.end(), key) != keys.end())
      return;
    keys.push_back(key);
    moves.push_back({c, cell, vertical});
  });
  std::stable_sort(moves.begin(), moves.end(), [](const RootMove& x, const RootMove& y) {
    return x.child.cells < y.child.cells;
  });
  auto won = [&](const RootMove& m) {
    answer.outcome = Outcome::kMoverWins;
    answer.moveCell = m.cell;
    answer.moveVertical = m.vertical;
    return answer;
  };
  if (!twoThreads) {
    // The search above has filled the tables; the winning placement is found in them.
    for (const RootMove& m : moves) {
      const bool replyWins = search.Wins(m.child.large, m.child.heap);
      if (budget.Expired())
        return answer;
      if (!replyWins)
        return won(m);
    }
    return answer;  // unreachable for a sound search: a won position has a winning placement
  }

  // Two threads share the proof that a placement wins: the replies to it are handed out in
  // turn to the two, and the first reply that one of them finds won for the opponent ends the
  // proof. The two share what they learn of large regions; each keeps its own values of small
  // ones. Some placements take far longer to settle than others, so every placement gets a
  // few nodes first and four times as many each round after, and the first one settled as a
  // win ends the search.
  FreeSearch helper(budget, records, tableBits, options.smallRegionCells);
  constexpr std::int64_t kFirstRootNodes = 1 << 16;
  enum class Verdict { kLoses, kWins, kOpen };
  auto replyVerdict = [&](const FreeSearch::Child& child, std::int64_t nodes) {
    std::vector<FreeSearch::Child> replies;
    if (search.Replies(child.large, child.heap, replies))
      return Verdict::kWins;
    std::atomic<bool> refuted = false;
    std::atomic<std::size_t> next = 0;
    const double limit = budget.Limit() > 0 ? std::max(budget.Limit() - budget.Elapsed(), 1e-9) : 0;
    SearchBudget mainBudget(limit, &refuted, nodes / 2);
    SearchBudget helperBudget(limit, &refuted, nodes / 2);
    auto work = [&](FreeSearch& s, SearchBudget& b) {
      s.UseBudget(b);
      for (std::size_t k = next++; k < replies.size() && !refuted && !b.Expired(); k = next++) {
        if (!s.Wins(replies[k].large, replies[k].heap) && !b.Expired())
          refuted = true;
      }
    };
    std::thread other([&] { work(helper, helperBudget); });
    work(search, mainBudget);
    other.join();
    search.UseBudget(budget);
    budget.AddNodes(mainBudget.Nodes() + helperBudget.Nodes());
    if (refuted)
      return Verdict::kWins;
    if (mainBudget.Expired() || helperBudget.Expired()) {
      if (budget.TimeUp())
        budget.Expire();
      return Verdict::kOpen;
    }
    return Verdict::kLoses;
  };
  std::vector<bool> open(moves.size(), true);
  for (std::int64_t nodes = kFirstRootNodes;; nodes *= 4) {
    bool anyOpen = false;
    for (std::size_t k = 0; k < moves.size(); ++k) {
      if (!open[k])
        continue;
      const Verdict v = replyVerdict(moves[k].child, nodes);
      if (budget.Expired())
        return answer;
      if (v == Verdict::kLoses)
        return won(moves[k]);
      open[k] = v == Verdict::kOpen;
      anyOpen = anyOpen || open[k];
    }
    if (!anyOpen) {
      answer.outcome = Outcome::kMoverLoses;
      return answer;
    }
  }
}

}  // namespace tatayoko::solver
