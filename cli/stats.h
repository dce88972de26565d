// Confidence intervals for win rates.
#pragma once

namespace tatayoko::cli {

struct Interval {
  double low = 0.0;
  double high = 0.0;
};

// The Wilson score interval of a proportion of `successes` in `trials` (trials > 0); z = 1.96
// gives the 95% interval. Unlike the normal approximation it stays inside [0, 1] and is not
// empty at 0 or `trials` successes.
Interval WilsonInterval(int successes, int trials, double z = 1.959963984540054);

}  // namespace tatayoko::cli
