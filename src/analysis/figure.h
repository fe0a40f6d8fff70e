// A figure of guesses that may not be proven: a search cut short by its
// deadline still knows a strategy that reaches some total, and a lower
// bound that no strategy beats.  Shown as exact only when the two meet.
#pragma once

namespace abguess {

struct Figure {
  int total = 0;  // reached by a strategy that was found
  int lower = 0;  // proven
  bool proven() const { return total == lower; }
  Figure& operator+=(const Figure& other) {
    total += other.total;
    lower += other.lower;
    return *this;
  }
};

}  // namespace abguess
