#pragma once
// strftime-style date patterns ("%B %Y", "%a %-d %b %Y %H:%M") read as a
// sequence of items, and a formatter over such items. Callers that show names
// in the user's language replace the name items by literals before
// formatting; the formatter's own names are English.
//
// Understood: %Y %C %y %m %d %e %j %H %k %I %l %M %S %p %P %b %h %B %a %A %u %w
// %Z %z %:z %f %3f %6f %9f %.f %.3f %.6f %.9f %F %D %T %R %n %t %%, with the
// padding flags "-" (none), "_" (spaces) and "0" (zeros). Anything else is
// kept as literal text.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qim::date_pattern {

enum class Field : std::uint8_t {
  Year,
  Century,
  YearOfCentury,
  Month,
  Day,
  DayOfYear,
  Hour24,
  Hour12,
  Minute,
  Second,
  Fraction,
  AmPm,       // "AM" / "PM"
  AmPmLower,  // "am" / "pm"
  ShortMonthName,
  LongMonthName,
  ShortWeekdayName,
  LongWeekdayName,
  WeekdayFromMonday,  // 1..7
  WeekdayFromSunday,  // 0..6
  ZoneName,
  ZoneOffset,       // +hhmm
  ZoneOffsetColon,  // +hh:mm
};

enum class Padding : std::uint8_t { Default, None, Spaces, Zeros };

struct Literal {
  std::string text;
  bool operator==(const Literal&) const = default;
};

struct FieldItem {
  Field field = Field::Year;
  Padding padding = Padding::Default;
  std::uint8_t digits = 0;  // fractions: 3, 6 or 9; 0 = as many as needed
  bool dot = false;         // fractions: a leading "." (none when nothing follows)
  bool space_padded = false;  // %e %k %l pad with spaces by default
  bool operator==(const FieldItem&) const = default;
};

using FormatItem = std::variant<Literal, FieldItem>;

/// Reads a pattern item by item; composite items (%F, %D, %T, %R) come out as
/// their parts.
class PatternItems {
 public:
  explicit PatternItems(std::string_view pattern) : m_rest(pattern) {}
  /// The next item; none at the end of the pattern.
  std::optional<FormatItem> next();

 private:
  std::string_view m_rest;
  std::string_view m_expansion;  // the rest of a composite item being read
};

/// What a pattern can show of one local date and time.
struct DateTimeParts {
  std::chrono::year_month_day date{};
  std::chrono::nanoseconds time_of_day{0};
  std::int32_t utc_offset_seconds = 0;
  std::string zone_name = "UTC";
};

/// The text of `items` for `parts`.
std::string format_items(std::span<const FormatItem> items, const DateTimeParts& parts);

}  // namespace qim::date_pattern
