/*
 * Decides at run time whether the searches take their AVX2 build: the processor is asked once, and
 * a search's options can still choose the portable one.
 */
#include "solver/processor_builds.h"

namespace tatayoko::solver {

bool Avx2BuildRuns(const SearchOptions& options) {
#ifdef TATAYOKO_AVX2_BUILD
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

}  // namespace tatayoko::solver
