// Free rule: the regions of a position, the one form that all eight turns and mirror images
// of a region share, and the symmetries that settle a region or spare placements.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "solver/bitboard.h"
#include "solver/search_core.h"

namespace tatayoko::solver::free_rule {

inline std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline std::uint64_t HashBits(Bits b) {
  return Mix(static_cast<std::uint64_t>(b) ^ Mix(static_cast<std::uint64_t>(b >> 64) + 0x9E37));
}

// The cells connected to `seed` (some of `cells`). Each step takes in whole runs of cells
// to the right at once: adding the region to the cells carries from each of its cells to
// the end of its run, clearing the run's cells on the way, and stops on the empty cell or
// the clear tenth bit after it. Then one step left, up and down.
inline Bits RegionAt(Bits cells, Bits seed) {
  Bits region = seed;
  for (;;) {
    Bits grown = region | (((cells + region) ^ cells) & cells);
    grown |= ((grown >> 1) | (grown << kStride) | (grown >> kStride)) & cells;
    if (grown == region)
      return region;
    region = grown;
  }
}

// Row tables for turning and mirroring regions a row of nine cells at a time.
struct RowTables {
  std::array<std::uint16_t, 512> reversed{};  // the row read from right to left
  // The row stood up as column 0: its first six cells in `columnLow`, ten bits apart, and
  // the last three in `columnHigh`, as bits 60 and up of a set would hold them.
  std::array<std::uint64_t, 512> columnLow{};
  std::array<std::uint64_t, 512> columnHigh{};

  RowTables() {
    for (unsigned row = 0; row < 512; ++row) {
      for (int x = 0; x < kMaxSide; ++x) {
        if ((row >> x) & 1) {
          reversed[row] = static_cast<std::uint16_t>(reversed[row] | (1u << (kMaxSide - 1 - x)));
          if (x < 6)
            columnLow[row] |= std::uint64_t{1} << (kStride * x);
          else
            columnHigh[row] |= std::uint64_t{1} << (kStride * (x - 6));
        }
      }
    }
  }
};

inline const RowTables& TheRowTables() {
  static const RowTables tables;
  return tables;
}

// A set of rows built as two words, the first six rows in the low one and the last three
// in the high one, where shifts of a whole set by amounts not known in advance cost more.
struct RowWords {
  std::uint64_t low = 0;
  std::uint64_t high = 0;

  void Put(std::uint64_t row, int y) {
    if (y < 6)
      low |= row << (kStride * y);
    else
      high |= row << (kStride * (y - 6));
  }
  Bits Cells() const { return static_cast<Bits>(high) << 60 | low; }
};

// The four images of a region, given in the top left corner as `h` rows of width `w`, under
// the mirror images left-right and up-down: as it is, mirrored left-right, up-down, and both.
inline std::array<Bits, 4> MirrorImages(const std::array<unsigned, kMaxSide>& rows, int w, int h) {
  const RowTables& t = TheRowTables();
  RowWords plain;
  RowWords mirrored;
  RowWords flipped;
  RowWords both;
  for (int y = 0; y < h; ++y) {
    const unsigned row = rows[static_cast<std::size_t>(y)];
    const unsigned rev = static_cast<unsigned>(t.reversed[row]) >> (kMaxSide - w);
    plain.Put(row, y);
    mirrored.Put(rev, y);
    flipped.Put(row, h - 1 - y);
    both.Put(rev, h - 1 - y);
  }
  return {plain.Cells(), mirrored.Cells(), flipped.Cells(), both.Cells()};
}

inline Bits LeastMirrorImage(const std::array<unsigned, kMaxSide>& rows, int w, int h) {
  const std::array<Bits, 4> images = MirrorImages(rows, w, h);
  return std::min(std::min(images[0], images[1]), std::min(images[2], images[3]));
}

// A region moved into the top left corner, and its rows there.
struct CornerRegion {
  Bits region = 0;
  std::array<unsigned, kMaxSide> rows{};
  int w = 0;
  int h = 0;
};

inline CornerRegion IntoCorner(Bits region) {
  CornerRegion c;
  region >>= kStride * CellY(LowestBit(region));  // whole empty rows off the top
  const auto low = static_cast<std::uint64_t>(region);
  const auto high = static_cast<std::uint64_t>(region >> 60);
  c.h = high != 0 ? 7 + (63 - std::countl_zero(high)) / kStride
                  : 1 + (63 - std::countl_zero(low)) / kStride;
  unsigned widthMask = 0;
  for (int y = 0; y < c.h; ++y) {
    const std::uint64_t half = y < 6 ? low >> (kStride * y) : high >> (kStride * (y - 6));
    const auto row = static_cast<unsigned>(half) & 0x1FF;
    c.rows[static_cast<std::size_t>(y)] = row;
    widthMask |= row;
  }
  // Then empty columns off the left.
  const int left = std::countr_zero(widthMask);
  if (left > 0) {
    region >>= left;
    for (int y = 0; y < c.h; ++y)
      c.rows[static_cast<std::size_t>(y)] >>= left;
  }
  c.region = region;
  c.w = std::bit_width(widthMask) - left;
  return c;
}

// The columns of a region in the top left corner, each read as a row: the region turned over
// its diagonal.
inline std::array<unsigned, kMaxSide> ColumnsOf(const CornerRegion& c) {
  const RowTables& t = TheRowTables();
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  for (int y = 0; y < c.h; ++y) {
    low |= t.columnLow[c.rows[static_cast<std::size_t>(y)]] << y;
    high |= t.columnHigh[c.rows[static_cast<std::size_t>(y)]] << y;
  }
  std::array<unsigned, kMaxSide> columns{};
  for (int x = 0; x < c.w; ++x) {
    const std::uint64_t half = x < 6 ? low >> (kStride * x) : high >> (kStride * (x - 6));
    columns[static_cast<std::size_t>(x)] = static_cast<unsigned>(half) & 0x1FF;
  }
  return columns;
}

// The least of the eight images of a region, each moved to the top left corner. An image
// with fewer rows is the smaller, as its highest cell lies lower: so when the region is
// wider than high only the images that keep the rows as rows can be least, and when it is
// higher than wide only those turned over the diagonal.
inline Bits CanonicalRegion(Bits region) {
  const CornerRegion c = IntoCorner(region);
  if (c.w > c.h)
    return LeastMirrorImage(c.rows, c.w, c.h);
  const std::array<unsigned, kMaxSide> columns = ColumnsOf(c);
  if (c.h > c.w)
    return LeastMirrorImage(columns, c.h, c.w);
  return std::min(LeastMirrorImage(c.rows, c.w, c.h), LeastMirrorImage(columns, c.h, c.w));
}

// The turns and mirror images that map a region in canonical form (in the top left corner,
// `w` by `h` cells) onto itself; the identity is left out. Each is a code: bit 0 mirrors
// left-right, bit 1 up-down, and bit 2 then turns the region over its diagonal.
struct SelfSymmetries {
  int count = 0;
  int w = 0;
  int h = 0;
  std::array<std::uint8_t, 7> code{};

  // The place of cell `i` under symmetry `s`.
  int Image(int s, int i) const {
    const int c = code[static_cast<std::size_t>(s)];
    const int x = (c & 1) ? w - 1 - CellX(i) : CellX(i);
    const int y = (c & 2) ? h - 1 - CellY(i) : CellY(i);
    return (c & 4) ? BitIndex(y, x) : BitIndex(x, y);
  }
};

// The images of a region in the top left corner, `w` by `h` cells, under the turns and
// mirror images coded as in SelfSymmetries: always the four that keep rows as rows, and the
// four turned over the diagonal too when the region is at least as high as wide.
struct RegionImages {
  int count = 0;
  int w = 0;
  int h = 0;
  std::array<Bits, 8> image{};
  std::array<std::uint8_t, 8> code{};

  explicit RegionImages(Bits region) {
    const CornerRegion c = IntoCorner(region);
    w = c.w;
    h = c.h;
    const std::array<Bits, 4> kept = MirrorImages(c.rows, w, h);
    for (int k = 0; k < 4; ++k)
      Add(kept[static_cast<std::size_t>(k)], k);
    if (h >= w) {
      // The columns read as rows: mirroring them left-right mirrors the region up-down.
      const std::array<Bits, 4> turned = MirrorImages(ColumnsOf(c), h, w);
      constexpr std::array<int, 4> kCodes{4, 6, 5, 7};
      for (int k = 0; k < 4; ++k)
        Add(turned[static_cast<std::size_t>(k)], kCodes[static_cast<std::size_t>(k)]);
    }
  }

  // The place of cell `i` under the image coded `c`.
  int Place(int c, int i) const {
    const int x = (c & 1) ? w - 1 - CellX(i) : CellX(i);
    const int y = (c & 2) ? h - 1 - CellY(i) : CellY(i);
    return (c & 4) ? BitIndex(y, x) : BitIndex(x, y);
  }

  // The one form of what a placement leaves of the region, when that is one region that
  // still spans the whole of its rows and columns, else 0. Its images are then those of the
  // region less the images of the placement, all in the corner already, and as in
  // CanonicalRegion only those with the fewer rows can be least.
  Bits CanonicalOfRest(Bits rest, Bits pair) const {
    constexpr Bits kColumn0 = [] {
      Bits column = 0;
      for (int y = 0; y < kMaxSide; ++y)
        column |= OneBit(BitIndex(0, y));
      return column;
    }();
    if ((rest & 0x1FF) == 0 || ((rest >> (kStride * (h - 1))) & 0x1FF) == 0 ||
        (rest & kColumn0) == 0 || (rest & (kColumn0 << (w - 1))) == 0)
      return 0;
    const int i = LowestBit(pair);
    const int j = LowestBit(pair & (pair - 1));
    const int from = w < h ? 4 : 0;
    const int to = w > h ? 4 : count;
    Bits least = ~Bits{0};
    for (int k = from; k < to; ++k) {
      const int c = code[static_cast<std::size_t>(k)];
      least = std::min(
          least, image[static_cast<std::size_t>(k)] & ~(OneBit(Place(c, i)) | OneBit(Place(c, j))));
    }
    return least;
  }

 private:
  void Add(Bits b, int c) {
    image[static_cast<std::size_t>(count)] = b;
    code[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(c);
  }
};

// The symmetries of a region in canonical form from its images: those that map it onto
// itself, other than the identity.
inline SelfSymmetries SymmetriesOf(const RegionImages& images, Bits region) {
  SelfSymmetries result;
  result.w = images.w;
  result.h = images.h;
  for (int k = 0; k < images.count; ++k) {
    const int c = images.code[static_cast<std::size_t>(k)];
    if (c != 0 && images.image[static_cast<std::size_t>(k)] == region &&
        ((c & 4) == 0 || images.w == images.h))
      result.code[static_cast<std::size_t>(result.count++)] = static_cast<std::uint8_t>(c);
  }
  return result;
}

inline SelfSymmetries SymmetriesOf(Bits region) {
  return SymmetriesOf(RegionImages(region), region);
}

// Whether a placement is the least of its images under the region's symmetries: the others
// lead to positions that are the same up to a turn or mirror image, so only this one need be
// tried.
inline bool FirstOfItsImages(const SelfSymmetries& symmetries, Bits pair) {
  const int i = LowestBit(pair);
  const int j = LowestBit(pair & (pair - 1));
  for (int s = 0; s < symmetries.count; ++s) {
    const Bits mapped = OneBit(symmetries.Image(s, i)) | OneBit(symmetries.Image(s, j));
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
inline Symmetry HalfTurnSymmetry(Bits region, Bits* centre = nullptr) {
  if (region != 0) {
    // The half turn maps the lowest row onto the highest one, read backwards: most sets of
    // cells fail that already, told without their bounding box.
    const auto top = static_cast<std::uint64_t>(region >> 64);
    const int highest = top != 0 ? 127 - std::countl_zero(top)
                                 : 63 - std::countl_zero(static_cast<std::uint64_t>(region));
    const auto first =
        static_cast<unsigned>(region >> (kStride * CellY(LowestBit(region)))) & 0x1FF;
    const auto last = static_cast<unsigned>(region >> (kStride * CellY(highest))) & 0x1FF;
    if (std::popcount(first) != std::popcount(last) ||
        std::bit_width(first) - std::countr_zero(first) !=
            std::bit_width(last) - std::countr_zero(last))
      return Symmetry::kNone;
  }
  const Bounds box = BoundsOf(region);
  const int sx = box.left + box.right;
  const int sy = box.top + box.bottom;
  Bits turned = 0;
  for (Bits r = region; r != 0; r &= r - 1) {
    const int i = LowestBit(r);
    turned |= OneBit(BitIndex(sx - CellX(i), sy - CellY(i)));
  }
  if (turned != region)
    return Symmetry::kNone;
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

}  // namespace tatayoko::solver::free_rule
