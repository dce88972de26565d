// The free rule: both sides place either way, so each region of empty cells is worth a nim
// heap and the mover wins exactly when the exclusive or of the values is not 0. Small regions
// get exact values; large ones are searched beside a heap, by proof numbers near the top
// (see Prove) and depth first further down (Wins). The method: docs/solver.md.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "solver/bitboard.h"
#include "solver/free_regions.h"
#include "solver/free_tables.h"
#include "solver/search_core.h"
#include "solver/threads.h"

namespace tatayoko::solver {

using namespace free_rule;

namespace {

// The positions of the proof-number tree that threads are searching, by key: a thread that
// has the choice among replies steps aside from those that another thread is busy with unless
// they are by far the most promising, so that the threads go different ways and share what
// they find through the tables. Keys that share a counter only make a thread step aside now
// and then.
class BusyTable {
 public:
  BusyTable() : counts_(kSize) {}

  std::atomic<std::uint32_t>& CountOf(std::uint64_t key) { return counts_[key & (kSize - 1)]; }
  bool Busy(std::uint64_t key) { return CountOf(key).load(std::memory_order_relaxed) != 0; }

 private:
  static constexpr std::size_t kSize = std::size_t{1} << 14;
  std::vector<std::atomic<std::uint32_t>> counts_;
};

// The proof numbers of positions not yet settled, as ProofTable keeps them, for threads that
// share them.
class SharedProofTable {
 public:
  explicit SharedProofTable(int bits) : slots_(bits) {}
  static std::size_t BytesAt(int bits) { return SharedSlots::BytesAt(bits); }

  void Prefetch(std::uint64_t key) const { slots_.Prefetch(key); }

  bool Find(std::uint64_t key, ProofNumbers& numbers) {
    std::uint64_t w = 0;
    if (!slots_.Find(key, key, w))
      return false;
    numbers = {static_cast<std::uint32_t>(w >> 32), static_cast<std::uint32_t>(w)};
    return true;
  }

  void Store(std::uint64_t key, ProofNumbers numbers) {
    slots_.Store(key, key, std::uint64_t{numbers.proof} << 32 | numbers.disproof);
  }

 private:
  SharedSlots slots_;
};

// What the threads that prove one position share besides the records: the positions they are
// busy with, and the values of small regions, which each thread would otherwise work out for
// itself (the table's layout keeps a value read while another thread writes it from passing
// for a value).
struct Sharing {
  explicit Sharing(int bits) : values(bits - 1), proofs(bits) {}
  static std::size_t BytesAt(int bits) {
    return RecordTable::BytesAt(bits - 1) + SharedProofTable::BytesAt(bits);
  }
  BusyTable busy;
  RecordTable values;
  SharedProofTable proofs;
};

// On cache lines of its own (see SearchBudget): the searches of two threads lie side by side,
// and each writes its killers all the time.
class alignas(64) FreeSearch {
 public:
  // `sharing`, when given, is what the helper search shares with the other threads that prove
  // the same position: its proof numbers are kept there, and the values it works out as well,
  // so that its own cache of values can be smaller (see HelperBytesAt).
  FreeSearch(SearchBudget& budget, RecordTable& records, int tableBits, int smallRegion,
             int proofCells, Sharing* sharing = nullptr)
      : smallRegion_(std::max(smallRegion, kMinSmallRegionCells)),
        proofCells_(proofCells),
        sharing_(sharing),
        budget_(&budget),
        values_(sharing != nullptr ? HelperValueBits(tableBits) : tableBits),
        fewCellValues_(std::min(kFewCellTableBits, tableBits)),
        records_(records),
        proofs_(sharing != nullptr ? kFewCellTableBits : tableBits) {}

  // The memory of the tables of a search of `tableBits`, without the shared records.
  static std::size_t BytesAt(int tableBits) {
    return ValueCache::BytesAt(tableBits) +
           ValueCache::BytesAt(std::min(kFewCellTableBits, tableBits)) +
           ProofTable::BytesAt(tableBits);
  }
  // The same for a helper search, without what it shares.
  static std::size_t HelperBytesAt(int tableBits) {
    return ValueCache::BytesAt(HelperValueBits(tableBits)) +
           ValueCache::BytesAt(std::min(kFewCellTableBits, tableBits)) +
           ProofTable::BytesAt(kFewCellTableBits);
  }

  // Small regions in canonical form, their entries in the value caches fetched already.
  struct SmallRegions {
    int count = 0;
    std::array<Bits, kCellBits / 4 + 1> region;
  };

  // Splits a set of cells into regions: small ones add their value into `heap`, large
  // ones go to `large`. False when the budget expired on the way.
  // The small regions' values are looked up once all regions are found, their entries
  // fetched from memory meanwhile.
  // With `images` given, `cells` are the region of those images less `pair`: when they are
  // still one region, its one form comes from those images.
  // With `deferred` given, the small regions go there, to be valued later (see AddValues).
  bool Split(Bits cells, int& heap, LargeRegions& large, const RegionImages* images = nullptr,
             Bits pair = 0, SmallRegions* deferred = nullptr) {
    SmallRegions here;
    SmallRegions& small = deferred != nullptr ? *deferred : here;
    small.count = 0;
    const Bits all = cells;
    while (cells != 0) {
      const Bits region = RegionAt(cells, cells & (~cells + 1));
      cells &= ~region;
      const int count = PopCount(region);
      if (count < 2)
        continue;
      if (count <= 3) {
        heap ^= 1;  // every placement in two or three cells leaves no placement
      } else if (count <= smallRegion_) {
        const Bits canonical = CanonicalRegion(region);
        CacheFor(canonical).Prefetch(canonical);
        small.region[static_cast<std::size_t>(small.count++)] = canonical;
      } else {
        const Bits canonical =
            images != nullptr && region == all ? images->CanonicalOfRest(region, pair) : 0;
        large.Add(canonical != 0 ? canonical : CanonicalRegion(region));
      }
    }
    return deferred != nullptr || AddValues(small, heap);
  }

  // Adds the values of small regions into a heap; false when the budget expired on the way.
  bool AddValues(const SmallRegions& small, int& heap) {
    for (int k = 0; k < small.count; ++k) {
      const int v = Value(small.region[static_cast<std::size_t>(k)]);
      if (budget_->Expired())
        return false;
      heap ^= v;
    }
    return true;
  }

  ValueCache& CacheFor(Bits region) {
    return PopCount(region) <= kFewCells ? fewCellValues_ : values_;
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
    ValueCache& cache = CacheFor(region);
    const int known = cache.Find(region);
    if (known >= 0)
      return known;
    if (sharing_ != nullptr) {
      if (const int v = sharing_->values.ValueOf(region); v >= 0) {
        cache.Store(region, v);
        return v;
      }
    }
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
    if (sharing_ != nullptr)
      sharing_->values.Store(region, mex, false);
    return mex;
  }

  // The value of a large region in canonical form: the one heap beside which the mover
  // loses.
  int LargeValue(Bits region) {
    LargeRegions alone;
    alone.Add(region);
    const bool large = PopCount(region) >= proofCells_;
    for (int v = 0;; ++v) {
      // Either search keeps the value once it is found.
      const bool wins = large ? Prove(alone, v) : Wins(alone, v);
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
    if (!FoldValues(large, heap))
      return false;
    const Bits region = large.region[0];
    if (const int known = Known(region, heap); known >= 0)
      return known != 0;
    if (heap == 0) {
      const Symmetry s = HalfTurnSymmetry(region);
      if (s != Symmetry::kNone)
        return s == Symmetry::kFirstWins;
    }

    // The replies' buffer of this depth, kept from one position to the next.
    if (depth_ == childBuffers_.size())
      childBuffers_.emplace_back();
    std::vector<Child>& children = childBuffers_[depth_];
    children.clear();
    ++depth_;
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
    --depth_;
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
      const RegionImages images(region);
      const SelfSymmetries symmetries = SymmetriesOf(images, region);
      // The placement that last won in a region of as many cells comes first: the regions
      // met one after the other often differ in a few cells only.
      Bits& killer = killers_[static_cast<std::size_t>(PopCount(region))];
      const Bits first = (killer & region) == killer ? killer : 0;
      // A reply known to leave the opponent a win need not be tried; one known to leave a
      // loss wins at once. Each is judged once the next has been made, so that its record
      // comes from memory meanwhile.
      bool pending = false;
      // The small regions of the last reply and of the one before, valued when it is judged,
      // so that their entries too come from memory while the next reply is made.
      std::array<SmallRegions, 2> small;
      std::size_t latest = 0;
      // Judges the reply at `j`: the last but one while another is being made, else the last;
      // `its` holds its small regions.
      auto judge = [&](std::size_t j, const SmallRegions& its) {
        pending = false;
        Child& c = children[j];
        if (!AddValues(its, c.heap))
          return;  // the budget expired: the reply is left for a search that stops at once
        const int known = c.large.count == 0   ? c.heap != 0
                          : c.large.count == 1 ? Known(c.large.region[0], c.heap)
                                               : -1;
        if (known == 0) {
          wins = true;
          killer = c.pair;
        } else if (known > 0) {
          if (j + 1 < children.size())
            c = children.back();
          children.pop_back();
        }
      };
      auto consider = [&](Bits pair) {
        Child& c = children.emplace_back();
        c.pair = pair;
        for (int o = 0; o < large.count; ++o) {
          if (o != k)
            c.large.Add(large.region[static_cast<std::size_t>(o)]);
        }
        c.heap = heap;
        if (!Leave(region & ~pair, c, &images, pair, &small[latest])) {
          children.pop_back();
          return;
        }
        if (c.large.count == 1)
          records_.Prefetch(c.large.region[0]);
        latest ^= 1;
        if (pending)
          judge(children.size() - 2, small[latest]);
        pending = !wins;
      };
      if (first != 0)
        consider(first);
      ForEachPlacement(region, [&](int, bool, Bits pair) {
        if (wins || budget_->Expired() || pair == first)
          return;
        if (symmetries.count == 0 || FirstOfItsImages(symmetries, pair))
          consider(pair);
      });
      if (pending && !wins)
        judge(children.size() - 1, small[latest ^ 1]);
    }
    if (wins)
      return true;
    SortByCells(children);
    for (int j = 0; j < heap; ++j)
      children.push_back({large, j, 0});
    return false;
  }

  // Puts replies in the order of their cells in large regions, those of as many cells in the
  // order they came: by keys of the cells and the place, sorted, and the replies moved once.
  void SortByCells(std::vector<Child>& children) {
    const std::size_t n = children.size();
    if (n < 2)
      return;
    order_.resize(n);
    bool sorted = true;
    for (std::size_t k = 0; k < n; ++k) {
      order_[k] =
          static_cast<std::uint32_t>(children[k].cells) << 16 | static_cast<std::uint32_t>(k);
      sorted = sorted && (k == 0 || order_[k] > order_[k - 1]);
    }
    if (sorted)
      return;
    std::sort(order_.begin(), order_.end());
    sorting_.resize(n);
    for (std::size_t k = 0; k < n; ++k)
      sorting_[k] = children[order_[k] & 0xFFFF];
    children.swap(sorting_);
  }

  // Adds what is left of a region after a placement to a child that holds the rest of the
  // position: normalized, and its cells in large regions counted. False when the budget
  // expired on the way.
  // With `images` given, `rest` is the region of those images less `pair`.
  bool Leave(Bits rest, Child& c, const RegionImages* images = nullptr, Bits pair = 0,
             SmallRegions* deferred = nullptr) {
    if (!Split(rest, c.heap, c.large, images, pair, deferred))
      return false;
    c.large.Normalize();
    for (int o = 0; o < c.large.count; ++o)
      c.cells += PopCount(c.large.region[static_cast<std::size_t>(o)]);
    return true;
  }

  int Known(Bits region, int heap) { return records_.Known(region, heap); }

  // Whether the mover wins the sum of the large regions and a nim heap. While the large
  // regions hold at least `proofCells` cells, the search goes deeper first where the position
  // seems nearest to being settled (see Deepen); below that, Wins settles each position it
  // meets.
  bool Prove(const LargeRegions& large, int heap) {
    Node root;
    root.position.large = large;
    root.position.large.Normalize();
    root.position.heap = heap;
    Estimate(root);
    while (!root.numbers.Settled() && !budget_->Expired())
      Deepen(root, {ProofNumbers::kNever, ProofNumbers::kNever});
    return root.numbers.proof == 0;
  }

  // Whether the tables tell that a position is lost for the mover.
  bool KnownLost(Child c) { return KnownOutcome(c) == 0; }

  // The searches of one solve may run on several budgets, one after the other.
  void UseBudget(SearchBudget& budget) { budget_ = &budget; }
  // The first search of a solve shares the top of the tree with helpers for a while.
  void ShareWith(Sharing* sharing) { sharing_ = sharing; }

  // After a search that ran out of memory part way: the buffers of replies are given back
  // and the next search starts from the top. The tables keep what was settled.
  void ReleaseBuffers() {
    childBuffers_ = {};
    replyBuffers_ = {};
    nodeBuffers_ = {};
    order_ = {};
    sorting_ = {};
    depth_ = 0;
    deepenDepth_ = 0;
  }

 private:
  // A position with what is known of it; a settled one is settled for certain.
  struct Node {
    Child position;
    ProofNumbers numbers;
    // Where threads share the work, the key under which the position counts as busy (see
    // BusyMark), taken as the position was first met, as searching it may fold it further; 0
    // for the root of a proof, which is no reply.
    std::uint64_t busyKey = 0;
  };

  // The proof numbers of a position as far as the tables know them. A position not met yet
  // is one placement from a win and as many from a loss as the mover has moves: the fewer the
  // opponent's replies to a placement, the sooner it is tried.
  void Estimate(Node& n) {
    Child& c = n.position;
    if (const int known = KnownOutcome(c); known >= 0) {
      n.numbers = ProofNumbers::SettledAs(known != 0);
      return;
    }
    if (c.large.count == 1 && FindProof(ProofKey(c), n.numbers))
      return;
    auto moves = static_cast<std::uint32_t>(c.heap);
    for (int k = 0; k < c.large.count; ++k) {
      const Bits r = c.large.region[static_cast<std::size_t>(k)];
      moves +=
          static_cast<std::uint32_t>(PopCount(HorizontalPairs(r)) + PopCount(VerticalPairs(r)));
    }
    n.numbers = {1, std::max(moves, 1u)};
  }

  // Whether the mover wins a position as far as the tables tell (-1: they do not), with the
  // values they know folded into its heap.
  int KnownOutcome(Child& c) {
    FoldKnownValues(c);
    if (c.large.count == 0)
      return c.heap != 0 ? 1 : 0;
    return c.large.count == 1 ? Known(c.large.region[0], c.heap) : -1;
  }

  static std::uint64_t ProofKey(const Child& c) { return OutcomeKey(c.large, c.heap) | 1; }

  // Folds into the heap the values that the tables know of all but the largest region, the
  // smallest first, as FoldValues does.
  void FoldKnownValues(Child& c) {
    while (c.large.count > 1) {
      const int k = SmallestRegion(c.large);
      const int v = records_.ValueOf(c.large.region[static_cast<std::size_t>(k)]);
      if (v < 0)
        return;
      c.heap ^= v;
      c.large.region[static_cast<std::size_t>(k)] =
          c.large.region[static_cast<std::size_t>(--c.large.count)];
    }
  }

  // Folds into the heap the values of all but the largest region, searching them where not
  // known: searched together, regions would be searched in every combination of their
  // positions. False when the budget expired on the way.
  bool FoldValues(LargeRegions& large, int& heap) {
    while (large.count > 1) {
      const int k = SmallestRegion(large);
      const Bits region = large.region[static_cast<std::size_t>(k)];
      large.region[static_cast<std::size_t>(k)] =
          large.region[static_cast<std::size_t>(--large.count)];
      heap ^= LargeValue(region);
      if (budget_->Expired())
        return false;
    }
    return true;
  }

  static int SmallestRegion(const LargeRegions& large) {
    int smallest = 0;
    for (int k = 1; k < large.count; ++k) {
      if (PopCount(large.region[static_cast<std::size_t>(k)]) <
          PopCount(large.region[static_cast<std::size_t>(smallest)]))
        smallest = k;
    }
    return smallest;
  }

  // Searches a position until its proof numbers reach either limit or it is settled, and
  // leaves them in `n`. The reply tried next is the one whose position is nearest to being
  // shown lost for the opponent; it is searched until that is no longer so by a margin, or
  // until the position as a whole reaches a limit.
  void Deepen(Node& n, ProofNumbers limits) {
    const BusyMark mark(*this, n);
    // The buffers of this depth, kept from one position to the next.
    if (deepenDepth_ == replyBuffers_.size()) {
      replyBuffers_.emplace_back();
      nodeBuffers_.emplace_back();
    }
    std::vector<Child>& replies = replyBuffers_[deepenDepth_];
    std::vector<Node>& children = nodeBuffers_[deepenDepth_];
    replies.clear();
    children.clear();
    ++deepenDepth_;
    struct Leaving {
      std::size_t& depth;
      ~Leaving() { --depth; }
    } leaving{deepenDepth_};
    if (SettledAtOnce(n, replies))
      return;
    const Child& c = n.position;
    const Bits region = c.large.region[0];
    // The proof numbers kept of the replies are fetched from memory all at once, each while
    // the others are on their way.
    for (const Child& r : replies) {
      if (r.large.count == 1)
        PrefetchProof(ProofKey(r));
    }
    children.resize(replies.size());
    for (std::size_t k = 0; k < replies.size(); ++k) {
      children[k].position = replies[k];
      Estimate(children[k]);
      if (sharing_ != nullptr)
        children[k].busyKey = ProofKey(children[k].position);
    }
    for (;;) {
      Choice choice = MostProvingReply(children);
      const ProofNumbers& now = choice.numbers;
      if (now.Settled()) {
        records_.Store(region, c.heap, now.proof == 0);
        n.numbers = ProofNumbers::SettledAs(now.proof == 0);
        return;
      }
      n.numbers = now;
      if (now.proof >= limits.proof || now.disproof >= limits.disproof) {
        StoreProof(ProofKey(c), now);
        return;
      }
      if (mark.Marked())
        AvoidBusy(children, limits, choice);
      // The best reply's limits: the proof of the opponent's win may grow until the mover's
      // disproof reaches its limit, and the disproof until it passes the runner-up's by a
      // quarter, when that reply goes first.
      const ProofNumbers childLimits{
          static_cast<std::uint32_t>(std::min<std::uint64_t>(
              ProofNumbers::kNever,
              std::uint64_t{limits.disproof} - now.disproof + choice.best->numbers.proof)),
          std::min(limits.proof, static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                     ProofNumbers::kNever,
                                     std::uint64_t{choice.runnerUp} + choice.runnerUp / 4 + 1)))};
      Deepen(*choice.best, childLimits);
      if (budget_->Expired())
        return;
    }
  }

  // Whether node `n` is settled (or the budget spent) without a look at its replies one by
  // one: by the values of its regions, a search of a region too small for proof numbers, the
  // records, the symmetry of a lone region, or a reply known lost for the opponent. Otherwise
  // `replies` holds the replies to look at.
  bool SettledAtOnce(Node& n, std::vector<Child>& replies) {
    Child& c = n.position;
    if (!FoldValues(c.large, c.heap))
      return true;
    if (c.large.count == 0) {
      n.numbers = ProofNumbers::SettledAs(c.heap != 0);
      return true;
    }
    const Bits region = c.large.region[0];
    if (PopCount(region) < proofCells_) {
      const bool wins = Wins(c.large, c.heap);
      if (!budget_->Expired())
        n.numbers = ProofNumbers::SettledAs(wins);
      return true;
    }
    if (const int known = Known(region, c.heap); known >= 0) {
      n.numbers = ProofNumbers::SettledAs(known != 0);
      return true;
    }
    if (budget_->Tick())
      return true;
    if (c.heap == 0) {
      if (const Symmetry s = HalfTurnSymmetry(region); s != Symmetry::kNone) {
        records_.Store(region, 0, s == Symmetry::kFirstWins);
        n.numbers = ProofNumbers::SettledAs(s == Symmetry::kFirstWins);
        return true;
      }
    }
    if (Replies(c.large, c.heap, replies)) {
      records_.Store(region, c.heap, true);
      n.numbers = ProofNumbers::SettledAs(true);
      return true;
    }
    return false;
  }

  // The proof numbers of an unsettled position, in the table of this search or the one that
  // the threads share.
  void PrefetchProof(std::uint64_t key) const {
    if (sharing_ != nullptr)
      sharing_->proofs.Prefetch(key);
    else
      proofs_.Prefetch(key);
  }
  bool FindProof(std::uint64_t key, ProofNumbers& numbers) {
    return sharing_ != nullptr ? sharing_->proofs.Find(key, numbers) : proofs_.Find(key, numbers);
  }
  void StoreProof(std::uint64_t key, ProofNumbers numbers) {
    if (sharing_ != nullptr)
      sharing_->proofs.Store(key, numbers);
    else
      proofs_.Store(key, numbers);
  }

  // While a thread that shares its work searches a position, the position counts as busy in
  // the table shared with the other threads, whatever way the search of it ends.
  class BusyMark {
   public:
    BusyMark(FreeSearch& search, const Node& n) {
      if (search.sharing_ != nullptr) {
        count_ = &search.sharing_->busy.CountOf(n.busyKey);
        count_->fetch_add(1, std::memory_order_relaxed);
      }
    }
    ~BusyMark() {
      if (count_ != nullptr)
        count_->fetch_sub(1, std::memory_order_relaxed);
    }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;
    bool Marked() const { return count_ != nullptr; }

   private:
    std::atomic<std::uint32_t>* count_ = nullptr;
  };

  // The proof numbers of a node from those of its replies, the reply that comes nearest to
  // proving the mover's win, and the disproof of the next nearest.
  struct Choice {
    ProofNumbers numbers{ProofNumbers::kNever, 0};
    std::uint32_t runnerUp = ProofNumbers::kNever;
    Node* best = nullptr;
  };

  // The mover wins through any reply lost for the opponent, and loses only if all are won.
  Choice MostProvingReply(std::vector<Node>& children) const {
    Choice choice;
    ProofNumbers& now = choice.numbers;
    for (Node& child : children) {
      const std::uint32_t d = child.numbers.disproof;
      if (d < now.proof) {
        choice.runnerUp = now.proof;
        now.proof = d;
        choice.best = &child;
      } else if (d < choice.runnerUp) {
        choice.runnerUp = d;
      }
      now.disproof = std::min(ProofNumbers::kNever - 1, now.disproof + child.numbers.proof);
    }
    return choice;
  }

  // The reply to search next when other threads share the work: as MostProvingReply chose, but
  // with the disproof of each reply that another thread is busy with counted twice, so that a
  // thread goes into a reply that another searches only when every other reply looks more
  // than twice as far from being settled. The node's own numbers stay as they are.
  void AvoidBusy(std::vector<Node>& children, ProofNumbers limits, Choice& choice) const {
    Node* best = nullptr;
    std::uint64_t bestDisproof = 0;
    std::uint64_t runnerUp = ProofNumbers::kNever;
    bool busy = false;
    for (Node& child : children) {
      std::uint64_t d = child.numbers.disproof;
      if (sharing_->busy.Busy(child.busyKey)) {
        d *= 2;
        busy = true;
      }
      if (best == nullptr || d < bestDisproof) {
        runnerUp = best == nullptr ? runnerUp : bestDisproof;
        best = &child;
        bestDisproof = d;
      } else if (d < runnerUp) {
        runnerUp = d;
      }
    }
    // A reply past the node's limit would come back at once.
    if (!busy || best->numbers.disproof >= limits.proof)
      return;
    choice.best = best;
    choice.runnerUp =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(runnerUp, ProofNumbers::kNever));
  }

  int smallRegion_;
  int proofCells_;
  Sharing* sharing_;
  SearchBudget* budget_;
  // Regions of few cells come in few shapes, which a table small enough to stay in the
  // processor's cache holds all of.
  static constexpr int kFewCells = 10;
  static constexpr int kFewCellTableBits = 14;
  // A helper's values are also in the shared table, which it looks at when its own forgets.
  static int HelperValueBits(int tableBits) { return std::max(kFewCellTableBits, tableBits - 2); }
  ValueCache values_;
  ValueCache fewCellValues_;
  std::array<Bits, kCellBits + 1> killers_{};  // by the cells of the region
  // Buffers of the depth-first search's replies, one for each depth, and for their sorting.
  std::deque<std::vector<Child>> childBuffers_;
  std::size_t depth_ = 0;
  std::vector<std::uint32_t> order_;
  std::vector<Child> sorting_;
  // Those of the search by proof numbers: replies, and the replies with their numbers.
  std::deque<std::vector<Child>> replyBuffers_;
  std::deque<std::vector<Node>> nodeBuffers_;
  std::size_t deepenDepth_ = 0;
  RecordTable& records_;
  ProofTable proofs_;
};

// The records of a solve by `searches` searches of `bits`: larger when threads share them,
// as each thread fills them.
int RecordBits(int bits, int searches) {
  return searches > 1 ? bits : bits - 1;
}

// The memory of the tables of a solve by `searches` searches of `bits` that share one record
// table: the first search, and `helpers` helpers with what they share.
std::size_t FreeTableBytes(int bits, int searches, int helpers) {
  std::size_t bytes = RecordTable::BytesAt(RecordBits(bits, searches)) + FreeSearch::BytesAt(bits);
  if (helpers > 0) {
    bytes += Sharing::BytesAt(bits) +
             FreeSearch::HelperBytesAt(bits) * static_cast<std::size_t>(helpers);
  }
  return bytes;
}

std::size_t FreeTableBytes(int bits, int searches) {
  return FreeTableBytes(bits, searches, searches - 1);
}

// The shared records and the first search, with the largest tables that fit and that the
// system gives. Small positions need small tables, which cost little to clear.
struct FreeTables {
  std::optional<RecordTable> records;
  std::optional<FreeSearch> search;
  int bits = 0;
  int searches = 1;  // that the tables were made for
};

void MakeTables(FreeTables& t, Bits empty, int searches, SearchBudget& budget,
                const SearchOptions& options) {
  constexpr int kSmallestBits = 10;
  const int preferred = std::clamp(PopCount(empty) - 4, kSmallestBits, 22);
  const std::size_t bound = options.tableBytes > 0
                                ? options.tableBytes
                                : TableMemoryBound(FreeTableBytes(preferred, searches));
  // With little memory, fewer searches rather than none: the first alone always fits.
  while (searches > 1 && FreeTableBytes(kSmallestBits, searches) > bound)
    --searches;
  t.bits = FittingTableBits(preferred, kSmallestBits, bound,
                            [&](int bits) { return FreeTableBytes(bits, searches); });
  t.searches = searches;
  for (;; --t.bits) {
    try {
      t.records.emplace(RecordBits(t.bits, searches));
      t.search.emplace(budget, *t.records, t.bits, options.smallRegionCells, options.proofCells);
      return;
    } catch (const std::bad_alloc&) {
      t.search.reset();
      t.records.reset();
      if (t.bits == kSmallestBits)
        throw TablesRefused(FreeTableBytes(t.bits, searches, 0));
    }
  }
}

// Whether the mover wins `large` beside `heap`, by `t.search` alone or together with
// `threads - 1` helper searches of the same position in threads of their own. Each thread
// steps aside from the replies that another is busy with (see AvoidBusy), and all share the
// records, the proof numbers and the values of small regions; whichever settles the position
// first stops the others. A helper without the memory for its tables or a thread to
// run on, or that fails, leaves the work to the others: the first search alone can always
// finish. Meaningless once `budget` has expired; `tableBytes` grows by the helpers' tables.
bool ProveWithHelpers(FreeTables& t, const LargeRegions& large, int heap, int threads,
                      SearchBudget& budget, const SearchOptions& options, std::size_t& tableBytes) {
  FreeSearch& search = *t.search;
  if (threads <= 1)
    return search.Prove(large, heap);
  std::optional<Sharing> sharing;
  try {
    sharing.emplace(t.bits);
  } catch (const std::bad_alloc&) {
    return search.Prove(large, heap);
  }
  std::atomic<bool> settled = false;
  const double limit = budget.Limit();
  SearchBudget mainBudget(limit, &settled, 0, budget.Progress());
  // Deques keep the helpers' searches and budgets where they were made.
  std::deque<SearchBudget> helperBudgets;
  std::deque<FreeSearch> helpers;
  for (int h = 1; h < threads; ++h) {
    try {
      SearchBudget& helperBudget =
          helperBudgets.emplace_back(limit, &settled, 0, budget.Progress());
      helpers.emplace_back(helperBudget, *t.records, t.bits, options.smallRegionCells,
                           options.proofCells, &*sharing);
    } catch (const std::bad_alloc&) {
      break;
    }
  }
  tableBytes = FreeTableBytes(t.bits, t.searches, static_cast<int>(helpers.size()));
  if (helpers.empty())
    return search.Prove(large, heap);
  // What each helper found, and whether it settled the position; written before `settled`
  // is raised and read after the helper is joined.
  struct Result {
    bool wins = false;
    bool done = false;
  };
  std::vector<Result> results(helpers.size());
  // Declared after everything they use, so that they are joined first on every way out; room
  // made before the first starts, so that none is left unjoined when room runs out.
  std::vector<std::unique_ptr<HelperThread>> helperThreads;
  helperThreads.reserve(helpers.size());
  for (std::size_t h = 0; h < helpers.size(); ++h) {
    try {
      helperThreads.push_back(std::make_unique<HelperThread>(settled, [&, h] {
        results[h].wins = helpers[h].Prove(large, heap);
        results[h].done = !helperBudgets[h].Expired();
        if (results[h].done)
          settled = true;
      }));
    } catch (const std::bad_alloc&) {
      break;  // the threads started so far do the work
    }
  }
  bool wins = false;
  bool mainDone = false;
  const bool searched = !options.helpersOnly || helperThreads.empty();
  const auto countNodes = [&] {
    std::int64_t nodes = mainBudget.Nodes();
    for (const SearchBudget& helperBudget : helperBudgets)
      nodes += helperBudget.Nodes();
    budget.AddNodes(nodes);
  };
  if (searched) {
    search.UseBudget(mainBudget);
    search.ShareWith(&*sharing);
    try {
      wins = search.Prove(large, heap);
    } catch (const std::bad_alloc&) {
      // The helpers took the memory that the first search needed: they stop and give theirs
      // back, and the first search goes on alone from what the records hold.
      settled = true;
      helperThreads.clear();
      helpers.clear();
      search.ShareWith(nullptr);
      search.UseBudget(budget);
      search.ReleaseBuffers();
      sharing.reset();
      countNodes();
      tableBytes = FreeTableBytes(t.bits, t.searches, 0);
      return search.Prove(large, heap);
    }
    search.ShareWith(nullptr);
    mainDone = !mainBudget.Expired();
  }
  if (mainDone)
    settled = true;
  for (const auto& helper : helperThreads)
    helper->Join();
  search.UseBudget(budget);
  countNodes();
  if (mainDone)
    return wins;
  for (std::size_t h = 0; h < helperThreads.size(); ++h) {
    if (results[h].done && !helperThreads[h]->Failed())
      return results[h].wins;
  }
  // Left to helpers that all failed, the first search does the work after all.
  if (!searched)
    return search.Prove(large, heap);
  budget.Expire();
  return false;
}

// A winning placement in a won position `empty`: one that leaves a position lost for the
// opponent, which the search has settled and left in the tables. Placements that leave the
// same position are looked at once. Should the tables have lost it, a second pass searches
// each placement again.
void FindWinningPlacement(FreeSearch& search, Bits empty, SearchBudget& budget,
                          CoreAnswer& answer) {
  std::vector<FreeSearch::Child> children;
  std::vector<std::pair<int, bool>> placements;
  std::vector<std::uint64_t> keys;
  ForEachPlacement(empty, [&](int cell, bool vertical, Bits pair) {
    FreeSearch::Child c;
    if (!search.Leave(empty & ~pair, c))
      return;
    const std::uint64_t key = FreeSearch::OutcomeKey(c.large, c.heap);
    if (std::find(keys.begin(), keys.end(), key) != keys.end())
      return;
    keys.push_back(key);
    children.push_back(c);
    placements.emplace_back(cell, vertical);
  });
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t k = 0; k < children.size(); ++k) {
      const bool lost = pass == 0 ? search.KnownLost(children[k])
                                  : !search.Prove(children[k].large, children[k].heap);
      if (budget.Expired())
        return;
      if (lost) {
        answer.outcome = Outcome::kMoverWins;
        answer.moveCell = placements[k].first;
        answer.moveVertical = placements[k].second;
        return;
      }
    }
  }
  // Not reached for a sound search: a won position has a winning placement.
}

}  // namespace

CoreAnswer SolveFreeRule(Bits empty, SearchBudget& budget, const SearchOptions& options) {
  FreeTables tables;
  MakeTables(tables, empty,
             PopCount(empty) >= options.freeHelperCells ? ThreadCount(options.threads) : 1, budget,
             options);
  const int threads = tables.searches;
  FreeSearch& search = *tables.search;
  CoreAnswer answer;
  answer.tableBytes = FreeTableBytes(tables.bits, threads, 0);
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
  const bool wins =
      ProveWithHelpers(tables, large, heap, threads, budget, options, answer.tableBytes);
  if (budget.Expired())
    return answer;
  if (!wins) {
    answer.outcome = Outcome::kMoverLoses;
    return answer;
  }
  FindWinningPlacement(search, empty, budget, answer);
  return answer;
}

}  // namespace tatayoko::solver
