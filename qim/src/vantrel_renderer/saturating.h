#pragma once
// Counters, epochs and packing cursors saturate instead of wrapping.

#include <cstdint>
#include <limits>

namespace qim::vantrel_renderer {

template <class T>
constexpr T sat_add(T a, T b) {
  return a > std::numeric_limits<T>::max() - b ? std::numeric_limits<T>::max() : static_cast<T>(a + b);
}

template <class T>
constexpr T sat_mul(T a, T b) {
  if (a == 0 || b == 0) return 0;
  return a > std::numeric_limits<T>::max() / b ? std::numeric_limits<T>::max() : static_cast<T>(a * b);
}

/// Age of an entry: now minus last use, never below zero.
constexpr std::uint64_t age_of(std::uint64_t now, std::uint64_t last_used) {
  return now > last_used ? now - last_used : 0;
}

}  // namespace qim::vantrel_renderer
