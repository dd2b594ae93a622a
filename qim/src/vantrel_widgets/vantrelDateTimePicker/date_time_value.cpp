/*
 * Converts between a date-time value and zero-based wheel items, and holds the rules that keep a
 * value in range. An edit goes from a position through wheel_item to an item and through
 * apply_item into the value; normalise must follow, since apply_item can leave a day the month
 * lacks. No state is kept here: the limits come in with the calls that need them.
 */
#include "vantrel_widgets/vantrelDateTimePicker/date_time_value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qim::vantrel_widgets::vantrel_date_time_picker {

std::int32_t days_in_month(std::int32_t year, std::int32_t month) {
  switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    default: return 31;
  }
}

std::int32_t effective_step(std::int32_t minute_step) { return std::clamp(minute_step, 1, 30); }

std::vector<WheelKind> mode_wheels(DateTimePickerMode mode) {
  using enum WheelKind;
  switch (mode) {
    case DateTimePickerMode::Date: return {Day, Month, Year};
    case DateTimePickerMode::MonthYear: return {Month, Year};
    case DateTimePickerMode::Year: return {Year};
    case DateTimePickerMode::Time24: return {Hour24, Minute};
    case DateTimePickerMode::Time12: return {Hour12, Minute, AmPm};
  }
  return {};
}

// One weight per wheel in the order of mode_wheels, so the two switches have to change together.
std::vector<float> mode_weights(DateTimePickerMode mode) {
  switch (mode) {
    case DateTimePickerMode::Date: return {0.78f, 0.96f, 1.26f};
    case DateTimePickerMode::MonthYear: return {0.96f, 1.26f};
    case DateTimePickerMode::Year: return {1.26f};
    case DateTimePickerMode::Time24: return {0.88f, 0.88f};
    case DateTimePickerMode::Time12: return {0.84f, 0.88f, 0.68f};
  }
  return {};
}

bool wheel_wraps(WheelKind kind, bool no_wrap) {
  return !no_wrap && (kind == WheelKind::Hour24 || kind == WheelKind::Hour12 || kind == WheelKind::Minute);
}

std::int32_t wheel_count(WheelKind kind, const DateTimeValue& value, const ValueLimits& limits) {
  switch (kind) {
    case WheelKind::Day: return days_in_month(value.year, std::clamp(value.month, 1, 12));
    case WheelKind::Month: return 12;
    case WheelKind::Year: return std::max(limits.max_year - limits.min_year + 1, 1);
    case WheelKind::Hour24: return 24;
    case WheelKind::Hour12: return 12;
    // Step 15 gives 4 items; step 45 is held to 30 and gives 2.
    case WheelKind::Minute: return 60 / effective_step(limits.minute_step);
    case WheelKind::AmPm: return 2;
  }
  return 1;
}

DateTimeValue normalise(DateTimeValue v, DateTimePickerMode mode, const ValueLimits& limits) {
  // std::clamp is undefined when its lower bound exceeds the upper one, so an empty range has to
  // stop before the year is clamped.
  if (limits.max_year < limits.min_year) {
    std::fprintf(stderr, "date-time picker: empty year range %d..%d\n", limits.min_year, limits.max_year);
    std::abort();
  }
  v.year = std::clamp(v.year, limits.min_year, limits.max_year);
  v.month = std::clamp(v.month, 1, 12);
  if (mode == DateTimePickerMode::Year) v.month = 1;
  if (mode == DateTimePickerMode::MonthYear || mode == DateTimePickerMode::Year) {
    v.day = 1;
  } else {
    // Year and month must be settled first, as both decide the last day: 31 February becomes the
    // 29th in 2024 and the 28th in 2023.
    v.day = std::clamp(v.day, 1, days_in_month(v.year, v.month));
  }
  v.hour = std::clamp(v.hour, 0, 23);
  const std::int32_t step = effective_step(limits.minute_step);
  v.minute = std::clamp(v.minute, 0, 59);
  // Snaps down to a multiple of the step: 59 with step 15 loses 59 % 15 = 14 and gives 45.
  v.minute -= v.minute % step;
  return v;
}

float wheel_position(WheelKind kind, const DateTimeValue& v, const ValueLimits& limits) {
  switch (kind) {
    case WheelKind::Day: return static_cast<float>(v.day - 1);
    case WheelKind::Month: return static_cast<float>(v.month - 1);
    case WheelKind::Year: return static_cast<float>(v.year - limits.min_year);
    case WheelKind::Hour24: return static_cast<float>(v.hour);
    // Hours 0 and 12 both map to item 0, the one shown as 12; hour 13 maps to 1.
    case WheelKind::Hour12: return static_cast<float>(v.hour % 12);
    case WheelKind::Minute: return static_cast<float>(v.minute / effective_step(limits.minute_step));
    case WheelKind::AmPm: return v.hour > 11 ? 1.0f : 0.0f;
  }
  return 0.0f;
}

std::int32_t round_item(float position) { return static_cast<std::int32_t>(std::lround(position)); }

std::int32_t wheel_item(float position, std::int32_t count, bool wraps) {
  // At least one item, so the remainder below cannot divide by zero.
  count = std::max(count, 1);
  // Clamping before rounding keeps a far-off position within integer range: with 12 items, 14.6
  // gives 11.
  if (!wraps) return std::clamp(round_item(std::clamp(position, 0.0f, static_cast<float>(count - 1))), 0, count - 1);
  // The remainder takes the sign of the dividend: with 24 items, 24 gives 0, while -1 stays -1 and
  // is lifted to 23.
  const std::int32_t r = round_item(position) % count;
  return r < 0 ? r + count : r;
}

// Only the one field changes: month item 1 applied to 31 January yields 31 February until
// normalise runs.
DateTimeValue apply_item(DateTimeValue v, WheelKind kind, std::int32_t item, const ValueLimits& limits) {
  switch (kind) {
    case WheelKind::Day: v.day = item + 1; break;
    case WheelKind::Month: v.month = item + 1; break;
    case WheelKind::Year: v.year = item + limits.min_year; break;
    case WheelKind::Hour24: v.hour = item; break;
    // Keeps the half of the day: item 1 gives 13 when the hour was in the afternoon, otherwise 1.
    case WheelKind::Hour12: v.hour = item + (v.hour > 11 ? 12 : 0); break;
    case WheelKind::Minute: v.minute = item * effective_step(limits.minute_step); break;
    case WheelKind::AmPm: v.hour = v.hour % 12 + (item == 1 ? 12 : 0); break;
  }
  return v;
}

}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
