// The fixed-rule search, in both builds (see processor_builds.h).
#include "solver/processor_builds.h"

// The dispatchers below reach each build by this name, as portable:: or avx2::. It is undefined
// after each include so that the next one can define it anew.
#define TATAYOKO_FIXED_RULE_BUILD portable
#include "solver/fixed_rule_search.inc"
#undef TATAYOKO_FIXED_RULE_BUILD

#ifdef TATAYOKO_AVX2_BUILD
TATAYOKO_NEWER_PROCESSORS_BEGIN
#define TATAYOKO_FIXED_RULE_BUILD avx2
#include "solver/fixed_rule_search.inc"
#undef TATAYOKO_FIXED_RULE_BUILD
TATAYOKO_NEWER_PROCESSORS_END
#endif

namespace tatayoko::solver {

CoreAnswer SolveFixedRule(Bits empty, bool verticalToMove, SearchBudget& budget,
                          const SearchOptions& options) {
#ifdef TATAYOKO_AVX2_BUILD
  // Asked on every call, at run time; when it says no, control falls through to the portable
  // build, which is always compiled in.
  if (Avx2BuildRuns(options))
    return avx2::SolveFixedRule(empty, verticalToMove, budget, options);
#endif
  return portable::SolveFixedRule(empty, verticalToMove, budget, options);
}

Bits RefutedAtOnce(Bits empty, int replyCell) {
#ifdef TATAYOKO_AVX2_BUILD
  // This function takes no options, so default ones decide here, whatever a caller passes to
  // SolveFixedRule.
  if (Avx2BuildRuns({}))
    return avx2::RefutedAtOnce(empty, replyCell);
#endif
  return portable::RefutedAtOnce(empty, replyCell);
}

// The keys are the same in both builds.
std::uint64_t PositionKey(Bits start, Bits position) {
  return portable::PositionKey(start, position);
}

}  // namespace tatayoko::solver
