// Wilson score interval.
#include "cli/stats.h"

#include <algorithm>
#include <cmath>

namespace tatayoko::cli {

Interval WilsonInterval(int successes, int trials, double z) {
  const double n = trials;
  const double p = successes / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = z / denominator * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n));
  // At no successes, or only successes, the bound is exactly 0 or 1; rounding would leave it a
  // hair inside.
  return {successes == 0 ? 0.0 : std::max(0.0, centre - half),
          successes == trials ? 1.0 : std::min(1.0, centre + half)};
}

}  // namespace tatayoko::cli
