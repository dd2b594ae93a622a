#pragma once
// Guards for numbers that come from layouts and clocks the widget does not
// control: a scroll bound that is not finite, a deadline past the end of time.
// Both are answered with a safe value and logged once per process, never fatal.

#include <chrono>
#include <string_view>

namespace qim::vantrel_widgets {

/// `bound` when finite and positive, else 0 (a non-finite bound is logged once under `target`).
float sanitise_scroll_bound(float bound, std::string_view target);
/// `value` when finite, else 0 (logged once under `target`).
float sanitise_offset(float value, std::string_view target);
/// `at + by`, saturating at the latest representable instant (logged once under `target`).
std::chrono::steady_clock::time_point saturating_deadline(std::chrono::steady_clock::time_point at,
                                                          std::chrono::nanoseconds by, std::string_view target);

}  // namespace qim::vantrel_widgets
