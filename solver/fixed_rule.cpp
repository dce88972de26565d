// The fixed-rule search, built twice on x86-64: once for every such processor, and once for
// those with AVX2 and the bit-manipulation instructions (most made since 2013), whose bit
// scans, shifts by a count held in any register and wider moves take about a tenth off the
// instructions of a search. The faster build runs wherever the processor has them.
//
// Both builds come from one source, included here twice. Only what that source defines is
// built for the newer processors; what it uses from headers, the standard library's
// templates among them, keeps one build for all, so nothing the first build runs can be
// made of instructions an older processor lacks.
#define TATAYOKO_FIXED_RULE_BUILD portable
#include "solver/fixed_rule_search.inc"
#undef TATAYOKO_FIXED_RULE_BUILD

#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define TATAYOKO_FIXED_RULE_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif
#define TATAYOKO_FIXED_RULE_BUILD avx2
#include "solver/fixed_rule_search.inc"
#undef TATAYOKO_FIXED_RULE_BUILD
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

namespace tatayoko::solver {
namespace {

// Whether this processor runs the faster build, unless `options` ask for the other one.
bool FasterBuildRuns(const SearchOptions& options) {
#ifdef TATAYOKO_FIXED_RULE_AVX2
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  }();
  return has && !options.anyProcessorBuild;
#else
  (void)options;
  return false;
#endif
}

}  // namespace

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options) {
#ifdef TATAYOKO_FIXED_RULE_AVX2
  if (FasterBuildRuns(options))
    return avx2::SolveFixedRule(empty, verticalToMove, budget, options);
#endif
  return portable::SolveFixedRule(empty, verticalToMove, budget, options);
}

Bits RefutedAtOnce(Bits empty, int replyCell) {
#ifdef TATAYOKO_FIXED_RULE_AVX2
  if (FasterBuildRuns({}))
    return avx2::RefutedAtOnce(empty, replyCell);
#endif
  return portable::RefutedAtOnce(empty, replyCell);
}

// The keys are the same in both builds.
std::uint64_t PositionKey(Bits start, Bits position) {
  return portable::PositionKey(start, position);
}

}  // namespace tatayoko::solver
