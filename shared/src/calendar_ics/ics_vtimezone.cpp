#include "calendar_ics/ics_vtimezone.h"

#include <cstdio>
#include <optional>
#include <vector>

#include <date/tz.h>

namespace qim_app_shared::calendar_ics {
namespace {

using date::sys_seconds;
using std::chrono::seconds;

// The earliest onset written: readers take any observance that starts
// before the events, and the zone database's first one starts before time.
const sys_seconds kEarliestOnset = date::sys_days{date::year{1601} / 1 / 1};
// Changes after the span, read to find the zone's yearly rule (or written
// out where it keeps none), and a bound on changes a span may carry.
constexpr int kTailYears = 40;
constexpr std::size_t kMostChanges = 4000;

struct Change {
  sys_seconds at;
  seconds from{0};
  seconds to{0};
  std::string name;
  bool daylight = false;
};

date::year year_of(sys_seconds t) { return date::year_month_day{date::floor<date::days>(t)}.year(); }

// The onset as the wall clock shows it just before the change.
date::local_seconds onset_wall(const Change& c) { return date::local_seconds{c.at.time_since_epoch() + c.from}; }

std::string offset_text(seconds offset) {
  const char sign = offset < seconds{0} ? '-' : '+';
  const long long total = offset < seconds{0} ? -offset.count() : offset.count();
  char text[64];  // room for any count the compiler can see, not only real offsets
  if (total % 60 != 0) {
    std::snprintf(text, sizeof text, "%c%02lld%02lld%02lld", sign, total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%c%02lld%02lld", sign, total / 3600, total / 60 % 60);
  }
  return text;
}

Change change_into(const date::time_zone& zone, const date::sys_info& info) {
  Change c{info.begin, info.offset, info.offset, info.abbrev, info.save != std::chrono::minutes{0}};
  if (info.begin <= kEarliestOnset) {
    c.at = kEarliestOnset;
  } else {
    c.from = zone.get_info(info.begin - seconds{1}).offset;
  }
  return c;
}

void add_observance(std::string& out, const Change& c, const std::string& rule = {}) {
  const char* kind = c.daylight ? "DAYLIGHT" : "STANDARD";
  out += std::string("BEGIN:") + kind + "\r\n";
  out += "DTSTART:" + date::format("%Y%m%dT%H%M%S", onset_wall(c)) + "\r\n";
  if (!rule.empty()) out += "RRULE:" + rule + "\r\n";
  out += "TZOFFSETFROM:" + offset_text(c.from) + "\r\nTZOFFSETTO:" + offset_text(c.to) + "\r\n";
  if (!c.name.empty()) out += "TZNAME:" + c.name + "\r\n";
  out += std::string("END:") + kind + "\r\n";
}

// One yearly change as RFC 5545 states it: a month, a weekday counted from
// the month's start (1 to 4) or its end (-1), and a wall-clock time.
struct YearlyChange {
  unsigned month = 0;
  int ordinal = 0;
  date::weekday weekday;
  seconds time_of_day{0};
  seconds from{0}, to{0};
  std::string name;
  bool daylight = false;

  bool fits(const Change& c) const {
    const auto wall = onset_wall(c);
    const auto day = date::floor<date::days>(wall);
    const date::year_month_day ymd{day};
    if (unsigned(ymd.month()) != month || date::weekday{day} != weekday || wall - day != time_of_day) return false;
    if (c.from != from || c.to != to || c.name != name || c.daylight != daylight) return false;
    const unsigned d = unsigned(ymd.day());
    if (ordinal < 0) return d + 7 > unsigned((ymd.year() / ymd.month() / date::last).day());
    return int((d - 1) / 7 + 1) == ordinal;
  }
  std::string rule() const {
    static const char* const kCodes[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    return "FREQ=YEARLY;BYMONTH=" + std::to_string(month) + ";BYDAY=" + std::to_string(ordinal) +
           kCodes[weekday.c_encoding()];
  }
};

// The rules `first` can be an instance of: the last such weekday of its
// month (where it is), then its count from the month's start.
std::vector<YearlyChange> yearly_candidates(const Change& first) {
  const auto wall = onset_wall(first);
  const auto day = date::floor<date::days>(wall);
  const date::year_month_day ymd{day};
  YearlyChange base{unsigned(ymd.month()), 0, date::weekday{day}, wall - day,
                    first.from,           first.to, first.name, first.daylight};
  std::vector<YearlyChange> out;
  const unsigned d = unsigned(ymd.day());
  if (d + 7 > unsigned((ymd.year() / ymd.month() / date::last).day())) {
    out.push_back(base);
    out.back().ordinal = -1;
  }
  if ((d - 1) / 7 + 1 <= 4) {
    out.push_back(base);
    out.back().ordinal = int((d - 1) / 7 + 1);
  }
  return out;
}

// The zone's two yearly changes, when every change of `tail` is one of them
// in its turn, one of each a year.
std::optional<std::pair<YearlyChange, YearlyChange>> yearly_rule(const std::vector<Change>& tail) {
  if (tail.size() < 4) return std::nullopt;
  for (const auto& a : yearly_candidates(tail[0])) {
    for (const auto& b : yearly_candidates(tail[1])) {
      bool holds = true;
      for (std::size_t i = 0; i < tail.size() && holds; ++i) {
        const YearlyChange& rule = i % 2 == 0 ? a : b;
        holds = rule.fits(tail[i]) && year_of(tail[i].at) == year_of(tail[i % 2].at) + date::years(int(i / 2));
      }
      if (holds) return std::pair{a, b};
    }
  }
  return std::nullopt;
}

}  // namespace

std::string vtimezone_text(const date::time_zone& zone, const std::string& name, const ZoneSpan& span) {
  const sys_seconds begin = date::sys_days{year_of(span.first) / 1 / 1};
  const sys_seconds end = date::sys_days{(year_of(span.last) + date::years(1)) / 1 / 1};
  std::string out = "BEGIN:VTIMEZONE\r\nTZID:" + name + "\r\n";
  date::sys_info info = zone.get_info(begin);
  add_observance(out, change_into(zone, info));
  for (std::size_t n = 1; info.end < end && n < kMostChanges; ++n) {
    info = zone.get_info(info.end);
    add_observance(out, change_into(zone, info));
  }
  const sys_seconds horizon = date::sys_days{(year_of(span.last) + date::years(1 + kTailYears)) / 1 / 1};
  if (span.open_ended && info.end < horizon) {
    std::vector<Change> tail;
    while (info.end < horizon && tail.size() < kMostChanges) {
      info = zone.get_info(info.end);
      tail.push_back(change_into(zone, info));
    }
    if (const auto rule = yearly_rule(tail)) {
      add_observance(out, tail[0], rule->first.rule());
      add_observance(out, tail[1], rule->second.rule());
    } else {
      for (const auto& c : tail) add_observance(out, c);
    }
  }
  out += "END:VTIMEZONE\r\n";
  return out;
}

bool is_fixed_utc(const date::time_zone& zone) {
  const date::sys_info info = zone.get_info(date::sys_days{date::year{2000} / 1 / 1});
  return info.offset == seconds{0} && info.begin <= kEarliestOnset &&
         info.end >= date::sys_days{date::year{2200} / 1 / 1};
}

}  // namespace qim_app_shared::calendar_ics
