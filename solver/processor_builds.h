// The searches are built twice on x86-64: once for every such processor, in namespace
// `portable`, and once for those with AVX2 and the bit-manipulation instructions (most made
// since 2013), in namespace `avx2`, whose bit scans, shifts by a count held in any register and
// wider moves take about a tenth off the instructions of a search. The faster build runs
// wherever the processor has them.
//
// A search's source is included twice, the second time between
// TATAYOKO_NEWER_PROCESSORS_BEGIN and TATAYOKO_NEWER_PROCESSORS_END. Only what that source
// defines is built for newer processors; what it uses from headers, the standard library's
// templates among them, keeps one build for all, so nothing the first build runs can be made
// of instructions an older processor lacks.
#pragma once

#include "solver/search_core.h"

// clang-format off
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define TATAYOKO_AVX2_BUILD 1
#if defined(__clang__)
#define TATAYOKO_NEWER_PROCESSORS_BEGIN \
  _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2,popcnt\"))), apply_to = function)")
#define TATAYOKO_NEWER_PROCESSORS_END _Pragma("clang attribute pop")
#else
#define TATAYOKO_NEWER_PROCESSORS_BEGIN \
  _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2,popcnt\")")
#define TATAYOKO_NEWER_PROCESSORS_END _Pragma("GCC pop_options")
#endif
#endif
// clang-format on

namespace tatayoko::solver {

// Whether the searches run their build for newer processors: where there is one, the
// processor has what it needs, and `options` do not ask for the other build.
bool Avx2BuildRuns(const SearchOptions& options);

}  // namespace tatayoko::solver
