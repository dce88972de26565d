// Free rule: what the search remembers: the values of small regions, what is known of large
// ones beside each heap, and the proof numbers of positions not yet settled.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "solver/bitboard.h"
#include "solver/free_regions.h"
#include "solver/search_core.h"

namespace tatayoko::solver::free_rule {

// The values of small regions. The cache forgets entries when it runs full; that costs
// time, never correctness. Bits 120 and up of a stored region, never cells, hold its value.
class ValueCache {
 public:
  explicit ValueCache(int bits)
      : slots_(std::size_t{1} << bits), mask_((std::size_t{1} << bits) - 1) {}
  static std::size_t BytesAt(int bits) { return (std::size_t{1} << bits) * sizeof(Bits); }

  [[gnu::always_inline]] int Find(Bits region) const {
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

  // Starts to fetch a region's slots from memory, to be asked about soon.
  void Prefetch(Bits region) const { __builtin_prefetch(&slots_[HashBits(region) & mask_]); }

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

// Slots of two 64-bit words for tables that threads share: a value, and the value mixed with
// its key, each read and written whole, so that a slot read while another thread writes it
// fails the key test.
class SharedSlots {
 public:
  explicit SharedSlots(int bits)
      : words_(std::size_t{2} << bits), mask_((std::size_t{1} << bits) - 1) {}
  static std::size_t BytesAt(int bits) { return (std::size_t{2} << bits) * sizeof(std::uint64_t); }

  void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&words_[2 * (hash & mask_)]); }

  // The value kept under `key` in the slot of `hash`, or false.
  bool Find(std::uint64_t hash, std::uint64_t key, std::uint64_t& value) {
    const std::size_t i = 2 * (hash & mask_);
    value = Load(i + 1);
    return (Load(i) ^ value) == key;
  }

  void Store(std::uint64_t hash, std::uint64_t key, std::uint64_t value) {
    const std::size_t i = 2 * (hash & mask_);
    Put(i, key ^ value);
    Put(i + 1, value);
  }

 private:
  std::uint64_t Load(std::size_t i) {
    return std::atomic_ref<std::uint64_t>(words_[i]).load(std::memory_order_relaxed);
  }
  void Put(std::size_t i, std::uint64_t w) {
    std::atomic_ref<std::uint64_t>(words_[i]).store(w, std::memory_order_relaxed);
  }

  ZeroedTable<std::uint64_t> words_;
  std::size_t mask_;
};

// What is known of large regions in canonical form: a region's value, or beside which heaps
// the mover wins. One entry per region, so that one look serves every heap; a newer region
// takes the place of an older one. The search threads share the table. An entry is two
// 64-bit words, each read and written whole: the facts, and the region's key mixed with
// them, so that an entry read while another thread writes it fails the key test.
class RecordTable {
 public:
  explicit RecordTable(int bits) : slots_(bits) {}
  static std::size_t BytesAt(int bits) { return SharedSlots::BytesAt(bits); }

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

  // The value of a region, -1 when not known.
  int ValueOf(Bits region) {
    return static_cast<int>(static_cast<std::uint32_t>(FactsOf(region) >> 32)) - 1;
  }

  // Starts to fetch a region's entry from memory, to be asked about soon.
  void Prefetch(Bits region) const { slots_.Prefetch(HashBits(region)); }

  void Store(Bits region, int heap, bool wins) {
    std::uint64_t facts = FactsOf(region);
    // The mover loses beside a heap exactly when the heap is worth as much as the region.
    if (!wins)
      facts = (facts & 0xFFFFFFFFu) | (static_cast<std::uint64_t>(heap) + 1) << 32;
    else if (heap < 32)
      facts |= std::uint64_t{1} << heap;
    slots_.Store(HashBits(region), KeyOf(region), facts);
  }

 private:
  static std::uint64_t KeyOf(Bits region) { return HashBits(region) | 1; }

  // The facts kept for a region, 0 when none.
  std::uint64_t FactsOf(Bits region) {
    std::uint64_t facts = 0;
    return slots_.Find(HashBits(region), KeyOf(region), facts) ? facts : 0;
  }

  SharedSlots slots_;
};

// How far a position is from being settled either way, from the mover's side: at least how
// many positions must still be settled to show that the mover wins (`proof`), and that the
// mover loses (`disproof`). A settled position has one of them 0 and the other kNever.
// Unsettled ones stay below kNever, so that a search never stops short of settling.
struct ProofNumbers {
  static constexpr std::uint32_t kNever = 1u << 30;
  std::uint32_t proof = 1;
  std::uint32_t disproof = 1;

  static ProofNumbers SettledAs(bool moverWins) {
    return moverWins ? ProofNumbers{0, kNever} : ProofNumbers{kNever, 0};
  }
  bool Settled() const { return proof == 0 || disproof == 0; }
};

// The proof numbers of positions not yet settled, by key; a newer position takes the place of
// an older one, which costs time, never correctness: settled positions are kept elsewhere.
class ProofTable {
 public:
  explicit ProofTable(int bits)
      : slots_(std::size_t{1} << bits), mask_((std::size_t{1} << bits) - 1) {}
  static std::size_t BytesAt(int bits) { return (std::size_t{1} << bits) * sizeof(Slot); }

  bool Find(std::uint64_t key, ProofNumbers& numbers) const {
    const Slot& s = slots_[key & mask_];
    if (s.key != key)
      return false;
    numbers = s.numbers;
    return true;
  }

  // Starts to fetch a key's slot from memory, to be asked about soon.
  void Prefetch(std::uint64_t key) const { __builtin_prefetch(&slots_[key & mask_]); }

  void Store(std::uint64_t key, ProofNumbers numbers) { slots_[key & mask_] = {key, numbers}; }

 private:
  struct Slot {
    std::uint64_t key;
    ProofNumbers numbers;
  };
  ZeroedTable<Slot> slots_;
  std::size_t mask_;
};

}  // namespace tatayoko::solver::free_rule
