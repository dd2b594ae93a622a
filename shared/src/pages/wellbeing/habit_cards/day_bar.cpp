/*
 * Places one day's value on a scale from a low to a high end and picks the number of steps. The
 * low end is settled first, because each candidate for the high end has to lie above it. The kind
 * of answer then chooses where the high end comes from, with the values of the shown days as the
 * last resort.
 */
#include "pages/wellbeing/habit_cards/day_bar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/kdSockets/json_reader.h"
#include "core/wellbeing/policy_terms.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;

bool has_bar(std::string_view kind) {
  return kind == "rating" || kind == "checklist" || kind == "quantity" || kind == "duration";
}

// The goal stored with the day's cell comes first; if it cannot be read, the policy's daily goal
// follows, then its general goal.
std::optional<wb::Goal> day_goal(const wb::Cell* cell, const wb::Policy* policy) {
  if (cell) {
    core::kd_sockets::JsonReader reader(cell->goal);
    if (auto goal = wb::decode_goal(reader)) return std::move(*goal);
  }
  if (!policy) return std::nullopt;
  return policy->day_goal ? *policy->day_goal : policy->goal;
}

// Strictly above, so a high end taken from here never makes the divisor hi - lo zero.
std::optional<double> above(std::optional<double> value, double lo) {
  if (value && *value > lo) return value;
  return std::nullopt;
}

std::uint32_t clamp_levels(double levels) {
  // NaN and large values are dealt with before the cast, since converting a double outside the
  // integer's range is undefined. A result of 0 becomes 1: 0.6 gives one level, 35 gives 20.
  if (std::isnan(levels) || levels < 0) levels = 0;
  if (levels > 20) return 20;
  const auto whole = static_cast<std::uint32_t>(levels);
  return whole == 0 ? 1 : whole;
}

}  // namespace

std::optional<double> finite_decimal(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be a number: "5 kg" and an empty text are refused, and so are "inf" and
  // "nan", which from_chars itself accepts.
  if (ec != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

DayBar day_bar(const wb::Cell* cell, const wb::Policy* policy, std::span<const wb::Cell* const> shown) {
  DayBar bar;
  const std::string kind = cell && !cell->answer_kind.empty() ? cell->answer_kind
                           : policy                          ? policy->answer.kind
                                                             : std::string();
  if (!has_bar(kind)) return bar;

  const std::optional<double> value = cell ? finite_decimal(cell->value) : std::nullopt;
  bool any = false;
  double smallest = 0, largest = 0;
  for (const wb::Cell* other : shown) {
    // Values under another policy may be on another scale, so they are left out. A day without a
    // cell has no policy of its own to match and takes all the shown cells.
    if (!other || (cell && other->policy_uuid != cell->policy_uuid)) continue;
    const auto v = finite_decimal(other->value);
    if (!v) continue;
    smallest = any ? std::min(smallest, *v) : *v;
    largest = any ? std::max(largest, *v) : *v;
    any = true;
  }

  const auto minimum = policy ? finite_decimal(policy->answer.minimum) : std::nullopt;
  // A minimum of 1 still gives a low end of 0, while -5 gives -5. Without a readable minimum, the
  // smallest shown value counts if it is negative.
  const double lo = std::min(0.0, minimum ? *minimum : (any ? std::min(0.0, smallest) : 0.0));
  // At least one above the low end, so the division below holds even when no values are known.
  const double fallback = std::max(lo + 1, any ? std::max(0.0, largest) : 0.0);
  const auto answer_maximum = [&] { return policy ? above(finite_decimal(policy->answer.maximum), lo) : std::nullopt; };

  double hi = fallback;
  double levels = 4;
  if (kind == "rating") {
    hi = answer_maximum().value_or(fallback);
    const auto step = policy ? finite_decimal(policy->answer.step) : std::nullopt;
    // From 0 to 5 in steps of 1 gives 5 levels, in steps of 0.5 gives 10. A missing, zero or
    // negative step gives 5.
    levels = step && *step > 0 ? std::round((hi - lo) / *step) : 5;
  } else if (kind == "checklist") {
    if (policy) {
      const auto required = static_cast<double>(
          std::count_if(policy->checklist.begin(), policy->checklist.end(), [](const auto& i) { return i.required; }));
      // The required items alone fill the bar; with none required, the fallback stays.
      if (required > lo) hi = required;
    }
    levels = std::round(hi);
  } else {
    std::optional<double> top;
    if (const auto goal = day_goal(cell, policy); goal && goal->comparator != "record_only") {
      top = above(finite_decimal(goal->comparator == "between" ? goal->maximum : goal->value), lo);
    }
    if (!top) top = answer_maximum();
    hi = top.value_or(fallback);
    // A whole target up to 10 gets one level per unit: 8 gives 8 levels, 12 or 2.5 gives 4.
    // Durations keep 4.
    if (kind == "quantity") levels = lo == 0 && hi == std::floor(hi) && hi <= 10 ? hi : 4;
  }
  bar.levels = clamp_levels(levels);
  if (value) {
    bar.kind = BarKind::Filled;
    // A value of 3 between 0 and 4 gives 0.75; 9 is held at 1.
    bar.fraction = std::clamp((*value - lo) / (hi - lo), 0.0, 1.0);
  } else {
    bar.kind = BarKind::Empty;
  }
  return bar;
}

}  // namespace qim_app_shared::pages::wellbeing
