// The free-rule search, in both builds (see processor_builds.h).
#include "solver/processor_builds.h"

// Includes the same search source once per build name, the second time only where
// TATAYOKO_AVX2_BUILD is defined, and picks the build to run at each call.
#define TATAYOKO_FREE_RULE_BUILD portable
#include "solver/free_rule_search.inc"
#undef TATAYOKO_FREE_RULE_BUILD

#ifdef TATAYOKO_AVX2_BUILD
TATAYOKO_NEWER_PROCESSORS_BEGIN
#define TATAYOKO_FREE_RULE_BUILD avx2
#include "solver/free_rule_search.inc"
#undef TATAYOKO_FREE_RULE_BUILD
TATAYOKO_NEWER_PROCESSORS_END
#endif

namespace tatayoko::solver {

CoreAnswer SolveFreeRule(Bits empty, SearchBudget& budget, const SearchOptions& options) {
#ifdef TATAYOKO_AVX2_BUILD
  // Asked before anything in avx2 is entered, since a processor lacking those instructions would
  // fault there; on a no, the portable build solves.
  if (Avx2BuildRuns(options))
    return avx2::SolveFreeRule(empty, budget, options);
#endif
  return portable::SolveFreeRule(empty, budget, options);
}

}  // namespace tatayoko::solver
