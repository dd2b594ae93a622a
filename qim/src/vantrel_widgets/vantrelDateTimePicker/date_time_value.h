#pragma once
// The value a wheel picker edits, the wheels each mode shows, and the
// conversions between the value and the wheels' positions.

#include <cstdint>
#include <vector>

namespace qim::vantrel_widgets::vantrel_date_time_picker {

/// Which wheels the picker shows, left to right.
enum class DateTimePickerMode : std::uint8_t {
  Date = 0,        // day, month, year
  MonthYear = 1,   // month, year
  Year = 2,        // year
  Time24 = 3,      // hour 0..23, minute
  Time12 = 4,      // hour 12, 1..11, minute, AM/PM
};

struct DateTimeValue {
  std::int32_t year = 2026, month = 1, day = 1, hour = 0, minute = 0;
  bool operator==(const DateTimeValue&) const = default;
};

enum class WheelKind : std::uint8_t { Day, Month, Year, Hour24, Hour12, Minute, AmPm };

/// The limits a value is normalised against.
struct ValueLimits {
  std::int32_t min_year = 1900, max_year = 2100;
  std::int32_t minute_step = 1;  // kept within 1..30 by effective_step
};

std::int32_t days_in_month(std::int32_t year, std::int32_t month);
std::int32_t effective_step(std::int32_t minute_step);

std::vector<WheelKind> mode_wheels(DateTimePickerMode mode);
std::vector<float> mode_weights(DateTimePickerMode mode);
bool wheel_wraps(WheelKind kind, bool no_wrap);
/// Items on the wheel for the current value (the day wheel follows the month).
std::int32_t wheel_count(WheelKind kind, const DateTimeValue& value, const ValueLimits& limits);

/// Every field clamped into its range for the mode; a negative field goes to
/// its minimum. Fatal when the year range is empty.
DateTimeValue normalise(DateTimeValue value, DateTimePickerMode mode, const ValueLimits& limits);
/// The item each wheel centres for `value`.
float wheel_position(WheelKind kind, const DateTimeValue& value, const ValueLimits& limits);
/// Round to nearest, halves away from zero.
std::int32_t round_item(float position);
/// The item a wheel shows at `position`: clamped, or wrapped when the wheel wraps.
std::int32_t wheel_item(float position, std::int32_t count, bool wraps);
/// `base` with the field of `kind` taken from `item` (not normalised).
DateTimeValue apply_item(DateTimeValue base, WheelKind kind, std::int32_t item, const ValueLimits& limits);

}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
