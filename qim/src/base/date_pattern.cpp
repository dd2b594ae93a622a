/*
 * Splits a strftime-style pattern into items and renders items against a set of date parts.
 * Reading is incremental: one view holds the unread pattern, a second the rest of a composite such
 * as %F, and the second is drained before the first moves on. Text that forms no known item comes
 * back as a literal, so a bad pattern yields text rather than an error. Padding and fraction
 * choices travel inside the field items and take effect only when formatting, which uses English
 * names whatever the locale.
 */
#include "base/date_pattern.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace qim::date_pattern {
namespace {

// Both tables stay in calendar order, Monday first for weekdays, because formatting indexes them
// by number minus one and cuts short names from the first three letters ("September" gives "Sep").
constexpr std::array<std::string_view, 12> kMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kWeekdayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                        "Friday", "Saturday", "Sunday"};

// An expansion may hold simple fields and literals only: while one is being read, the unread text
// and the expansion are the same view, so a nested composite would overwrite what is left.
std::optional<std::string_view> composite(char c) {
  switch (c) {
    case 'F': return "%Y-%m-%d";
    case 'D': return "%m/%d/%y";
    case 'T': return "%H:%M:%S";
    case 'R': return "%H:%M";
    default: return std::nullopt;
  }
}

std::optional<Field> simple_field(char c) {
  switch (c) {
    case 'Y': return Field::Year;
    case 'C': return Field::Century;
    case 'y': return Field::YearOfCentury;
    case 'm': return Field::Month;
    case 'd': case 'e': return Field::Day;
    case 'j': return Field::DayOfYear;
    case 'H': case 'k': return Field::Hour24;
    case 'I': case 'l': return Field::Hour12;
    case 'M': return Field::Minute;
    case 'S': return Field::Second;
    case 'p': return Field::AmPm;
    case 'P': return Field::AmPmLower;
    case 'b': case 'h': return Field::ShortMonthName;
    case 'B': return Field::LongMonthName;
    case 'a': return Field::ShortWeekdayName;
    case 'A': return Field::LongWeekdayName;
    case 'u': return Field::WeekdayFromMonday;
    case 'w': return Field::WeekdayFromSunday;
    case 'Z': return Field::ZoneName;
    case 'z': return Field::ZoneOffset;
    default: return std::nullopt;
  }
}

/// Reads one item from the front of `rest`, or none when `rest` is empty;
/// a composite item hands its expansion back through `expansion`.
std::optional<FormatItem> read_item(std::string_view& rest, std::string_view& expansion) {
  if (rest.empty()) return std::nullopt;
  if (rest[0] != '%') {
    const std::size_t end = rest.find('%');
    // Without a further '%', `end` is npos and the literal takes the whole remainder.
    Literal lit{std::string(rest.substr(0, end))};
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return lit;
  }
  std::string_view spec = rest.substr(1);
  FieldItem item;
  if (!spec.empty() && (spec[0] == '-' || spec[0] == '_' || spec[0] == '0')) {
    item.padding = spec[0] == '-' ? Padding::None : spec[0] == '_' ? Padding::Spaces : Padding::Zeros;
    spec.remove_prefix(1);
  }
  const auto consume = [&](std::size_t n) { rest = spec.substr(n); };
  // A pattern that ends in "%" or "%-" keeps those characters as literal text.
  if (spec.empty()) {
    Literal lit{std::string(rest)};
    rest = {};
    return lit;
  }
  const char c = spec[0];
  if (c == '%' || c == 'n' || c == 't') {
    consume(1);
    return Literal{c == '%' ? "%" : c == 'n' ? "\n" : "\t"};
  }
  if (auto parts = composite(c)) {
    consume(1);
    expansion = *parts;
    // The first part is returned at once and the rest waits: %F gives the year here and leaves
    // "-%m-%d". A padding flag before the composite is not passed on to its parts.
    return read_item(expansion, expansion);
  }
  if (spec.starts_with(":z")) {
    item.field = Field::ZoneOffsetColon;
    consume(2);
    return item;
  }
  // Fractions: %f, %3f, %.f, %.3f (and 6, 9).
  std::size_t at = 0;
  if (spec[at] == '.') {
    item.dot = true;
    ++at;
  }
  if (at < spec.size() && (spec[at] == '3' || spec[at] == '6' || spec[at] == '9')) {
    item.digits = static_cast<std::uint8_t>(spec[at] - '0');
    ++at;
  }
  if (at < spec.size() && spec[at] == 'f') {
    item.field = Field::Fraction;
    // Zero digits without a dot becomes nine, while "%.f" keeps zero, which tells the formatter to
    // trim trailing zeros.
    if (!item.dot && item.digits == 0) item.digits = 9;
    consume(at + 1);
    return item;
  }
  item.dot = false;
  item.digits = 0;
  if (auto field = simple_field(c)) {
    item.field = *field;
    item.space_padded = c == 'e' || c == 'k' || c == 'l';
    consume(1);
    return item;
  }
  // Not a pattern item: the text stands for itself.
  const std::size_t length = rest.size() - spec.size() + 1;
  // Covers the '%', any padding flag and one more character: "%-q" stays whole, while "%.3q" gives
  // "%." here and "3q" as the next literal.
  Literal lit{std::string(rest.substr(0, length))};
  rest.remove_prefix(length);
  return lit;
}

// The sign goes before the padding and does not count towards `width`, so year -5 at width 4
// prints "-0005". An explicit flag beats the field's own space padding: day 5 is " 5" for %e but
// "05" for %0e.
void append_number(std::string& out, long long value, int width, const FieldItem& item) {
  char digits[32];
  const int n = std::snprintf(digits, sizeof digits, "%lld", std::llabs(value));
  const char pad = item.padding == Padding::Spaces || (item.padding == Padding::Default && item.space_padded) ? ' ' : '0';
  if (value < 0) out += '-';
  if (item.padding != Padding::None) {
    for (int i = n; i < width; ++i) out += pad;
  }
  out.append(digits, static_cast<std::size_t>(n));
}

// The sign is taken from the seconds because `minutes` is already absolute. Seconds short of a
// full minute are dropped: -34200 gives 570 minutes, hence "-0930".
void append_offset(std::string& out, std::int32_t seconds, bool colon) {
  const std::int32_t minutes = std::abs(seconds) / 60;
  char text[16];
  std::snprintf(text, sizeof text, colon ? "%c%02d:%02d" : "%c%02d%02d", seconds < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  out += text;
}

}  // namespace

std::optional<FormatItem> PatternItems::next() {
  if (!m_expansion.empty()) return read_item(m_expansion, m_expansion);
  return read_item(m_rest, m_expansion);
}

// The date must be valid, since the month indexes the name table unchecked.
std::string format_items(std::span<const FormatItem> items, const DateTimeParts& parts) {
  using namespace std::chrono;
  const int year = static_cast<int>(parts.date.year());
  const unsigned month = static_cast<unsigned>(parts.date.month());
  const unsigned day = static_cast<unsigned>(parts.date.day());
  const sys_days days{parts.date};
  const unsigned weekday_from_sunday = weekday{days}.c_encoding();
  const unsigned weekday_from_monday = weekday{days}.iso_encoding();
  // Adding one makes January 1 day 1; 1 March 2024 is 60 days later, so day 61.
  const auto day_of_year = (days - sys_days{parts.date.year() / January / 1}).count() + 1;
  const auto tod = parts.time_of_day;
  const long long hour = duration_cast<hours>(tod).count();
  const long long minute = duration_cast<minutes>(tod).count() % 60;
  const long long second = duration_cast<seconds>(tod).count() % 60;
  const long long nanos = (tod - duration_cast<seconds>(tod)).count();
  std::string out;
  for (const FormatItem& any : items) {
    if (const auto* lit = std::get_if<Literal>(&any)) {
      out += lit->text;
      continue;
    }
    const FieldItem& item = std::get<FieldItem>(any);
    switch (item.field) {
      case Field::Year: append_number(out, year, 4, item); break;
      case Field::Century: append_number(out, year / 100, 2, item); break;
      // The second modulo keeps years before zero in 0 to 99: -1 gives 99.
      case Field::YearOfCentury: append_number(out, ((year % 100) + 100) % 100, 2, item); break;
      case Field::Month: append_number(out, month, 2, item); break;
      case Field::Day: append_number(out, day, 2, item); break;
      case Field::DayOfYear: append_number(out, day_of_year, 3, item); break;
      case Field::Hour24: append_number(out, hour, 2, item); break;
      // Maps 0 to 12, 12 to 12 and 13 to 1.
      case Field::Hour12: append_number(out, (hour + 11) % 12 + 1, 2, item); break;
      case Field::Minute: append_number(out, minute, 2, item); break;
      case Field::Second: append_number(out, second, 2, item); break;
      case Field::Fraction: {
        char text[16];
        std::snprintf(text, sizeof text, "%09lld", nanos);
        std::string_view digits(text, 9);
        if (item.digits != 0) {
          // Cuts rather than rounds: 129999999 ns at three digits is "129". In the trimming case
          // below, 120000000 ns leaves "12" and zero leaves nothing, so the dot is dropped too.
          digits = digits.substr(0, item.digits);
        } else {
          while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
        }
        if (item.dot && !digits.empty()) out += '.';
        out += digits;
        break;
      }
      case Field::AmPm: out += hour < 12 ? "AM" : "PM"; break;
      case Field::AmPmLower: out += hour < 12 ? "am" : "pm"; break;
      case Field::ShortMonthName: out += kMonthNames[month - 1].substr(0, 3); break;
      case Field::LongMonthName: out += kMonthNames[month - 1]; break;
      case Field::ShortWeekdayName: out += kWeekdayNames[weekday_from_monday - 1].substr(0, 3); break;
      case Field::LongWeekdayName: out += kWeekdayNames[weekday_from_monday - 1]; break;
      // Sunday is 7 in this numbering and 0 in the next.
      case Field::WeekdayFromMonday: append_number(out, weekday_from_monday, 1, item); break;
      case Field::WeekdayFromSunday: append_number(out, weekday_from_sunday, 1, item); break;
      case Field::ZoneName: out += parts.zone_name; break;
      case Field::ZoneOffset: append_offset(out, parts.utc_offset_seconds, false); break;
      case Field::ZoneOffsetColon: append_offset(out, parts.utc_offset_seconds, true); break;
    }
  }
  return out;
}

}  // namespace qim::date_pattern
