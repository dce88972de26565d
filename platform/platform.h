// What the game needs of the toolkit and the operating system, in one interface, so that
// the game's logic builds and runs without a window.
#pragma once

#include <functional>
#include <string>

namespace tatayoko {

// A source of fractions r with 0 <= r < 1.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double NextFraction() = 0;
};

// A random index among n things: floor(n * r) + 1, so 1..n, each equally likely. A fraction
// just below 1 can round n * r up to n, which would name entry n + 1; it is kept to n.
inline int DrawIndex(RandomSource& random, int n) {
  const int index = static_cast<int>(n * random.NextFraction()) + 1;
  return index > n ? n : index;
}

class Platform : public RandomSource {
 public:
  using TimerId = int;

  // Seconds on a clock that rises steadily and never jumps back (not the time of day, so
  // that a pause across midnight still lasts as long as it should).
  virtual double Clock() = 0;

  // Calls `onTimeout` once, from the event loop, when the clock has passed `seconds` more.
  // Timers never fire from inside the call that starts them.
  virtual TimerId StartTimer(double seconds, std::function<void()> onTimeout) = 0;
  // Stops a timer that has not fired yet; unknown or fired ids are ignored.
  virtual void CancelTimer(TimerId id) = 0;

  // One short system beep per call.
  virtual void Beep() = 0;

  // Seeds the random generator; the game calls it once at start-up.
  virtual void SeedRandom() = 0;

  // The folder of the running program, resolved through symbolic links.
  virtual std::string ProgramFolder() = 0;

  // Reports a fault that keeps the program from starting, in a message box and on standard
  // error. The caller then stops, and the program exits with a failing status.
  virtual void FatalError(const std::string& message) = 0;

  // Ends the program at once; nothing is saved and nothing is asked.
  virtual void Quit() = 0;
};

}  // namespace tatayoko
