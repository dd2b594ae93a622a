#pragma once
// Deadlines far in the future stay at the latest representable instant
// instead of wrapping around.

#include <chrono>

namespace qim_app_shared::host {

using Instant = std::chrono::steady_clock::time_point;

inline Instant saturating_add(Instant at, std::chrono::nanoseconds delta) {
  if (delta.count() > 0 && at > Instant::max() - delta) return Instant::max();
  if (delta.count() < 0 && at < Instant::min() - delta) return Instant::min();
  return at + delta;
}

}  // namespace qim_app_shared::host
