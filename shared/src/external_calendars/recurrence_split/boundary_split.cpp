/*
 * Cuts the recurrence lines of a series in two at a boundary slot. Both public line functions go
 * through cut_lines, which checks the slots, sends each rule to split_rule_at and divides date
 * lists value by value. What lies before the boundary goes to the trimmed lines; the boundary
 * itself and what follows go to the successor. If a successor is wanted, the end of the whole
 * series is found first, because an exclusion rule may need it as a limit.
 */
#include "external_calendars/recurrence_split/boundary_split.h"

#include <chrono>

#include "core/horlane/rrule_text/rule_expansion.h"
#include "external_calendars/recurrence_split/compact_time.h"
#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/recurrence_dates.h"
#include "external_calendars/recurrence_split/rule_fields.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

namespace rrule = core::horlane::rrule_text;
using std::chrono::duration_cast;

constexpr std::size_t kCountLimit = 65'535;
// One more than the 10,000 dates a split may write out, so that an overlong list can be told from
// a full one.
constexpr std::size_t kDatesLimit = 10'001;

// Gives the last whole second before a slot. As slots have whole-second precision, ending an
// expansion here leaves out the boundary's own occurrence and nothing earlier.
RecurrenceSlot minus_one_second(const RecurrenceSlot& slot) {
  return slot_at(slot_instant(slot) - std::chrono::seconds(1));
}

// Whole periods of the rule's frequency between two wall-clock times.
std::int64_t periods_between(const rrule::RecurrenceRule& rule, date::local_seconds from, date::local_seconds to) {
  const auto from_day = date::floor<date::days>(from), to_day = date::floor<date::days>(to);
  const date::year_month_day a(from_day), b(to_day);
  // Calendar units are counted, not elapsed time: from 31 January to 1 February is one month,
  // though only a day has passed.
  switch (rule.frequency) {
    case rrule::kYearly:
      return static_cast<int>(b.year()) - static_cast<int>(a.year());
    case rrule::kMonthly:
      return 12 * (static_cast<std::int64_t>(static_cast<int>(b.year())) - static_cast<int>(a.year())) +
             (static_cast<std::int64_t>(unsigned(b.month())) - unsigned(a.month()));
    case rrule::kWeekly: {
      const unsigned week_start = rule.week_start.value_or(0) + 1;  // ISO: 1 = Monday
      // Goes back to the first day of the week. For a Wednesday (3), a Monday start gives (3 + 7 -
      // 1) % 7 = 2 days back, and a Sunday start gives (3 + 7 - 7) % 7 = 3.
      const auto week_of = [&](date::local_days d) {
        const unsigned iso = date::weekday(d).iso_encoding();
        return d - date::days((iso + 7 - week_start) % 7);
      };
      return (week_of(to_day) - week_of(from_day)).count() / 7;
    }
    case rrule::kDaily:
      return (to_day - from_day).count();
    case rrule::kHourly:
      return (date::floor<std::chrono::hours>(to) - date::floor<std::chrono::hours>(from)).count();
    case rrule::kMinutely:
      return (date::floor<std::chrono::minutes>(to) - date::floor<std::chrono::minutes>(from)).count();
    default:
      return (to - from).count();
  }
}

// Call this only after check_rule has accepted the same fields, since std::stoll throws on text
// that is not a number.
std::optional<std::int64_t> number_field(const RuleFields& fields, std::string_view name) {
  const auto* v = find_field(fields, name);
  if (!v) return std::nullopt;
  return std::stoll(*v);  // checked by the typed rule already
}

// The latest instant the master's RRULE and RDATE lines can produce; none
// when some rule has no end (or too many occurrences to find it).
qim::Result<std::optional<RecurrenceSlot>> series_end(std::span<const std::string> lines,
                                                      const RecurrenceSlot& start, const date::time_zone& zone,
                                                      bool all_day) {
  // Starting from the first occurrence gives a valid end even if no line adds a later one.
  RecurrenceSlot latest = start;
  for (const auto& line : lines) {
    const auto cut = cut_property_line(line);
    if (!cut) return tl::unexpected(cut.error());
    // Only lines that add occurrences matter here. EXRULE and EXDATE can only remove some, so they
    // are passed over.
    if (cut->head == "RRULE") {
      const auto fields = parse_rule_fields(cut->value);
      if (!fields) return tl::unexpected(fields.error());
      const auto rule = check_rule(*fields, start, zone, all_day);
      if (!rule) return tl::unexpected(rule.error());
      if (rule->rule.until) {
        // UNTIL is taken as it stands, without an expansion. It may lie after the last real
        // occurrence, which is fine for an upper limit.
        const auto end = rrule::until_instant(rule->rule, *rule->zone);
        if (end) latest = std::max(latest, slot_at(*end));
      } else if (rule->rule.count) {
        // COUNT does not tell the last date, so the rule has to be expanded to find it.
        const auto all = expand_rule(*rule, std::nullopt, std::nullopt, kDatesLimit);
        if (!all) return tl::unexpected(all.error());
        if (all->limit_reached) return std::optional<RecurrenceSlot>();
        if (!all->slots.empty()) latest = std::max(latest, all->slots.back());
      } else {
        // An empty optional is a success that means "no known end", unlike an error. Later lines
        // are not read here, but cut_lines still checks them.
        return std::optional<RecurrenceSlot>();
      }
    } else if (cut->name == "RDATE") {
      const auto dates = parse_recurrence_dates(cut->head, cut->value, zone, all_day);
      if (!dates) return tl::unexpected(dates.error());
      for (const auto& d : *dates) latest = std::max(latest, d);
    }
  }
  return std::optional<RecurrenceSlot>(latest);
}

qim::Result<void> check_slots(const RecurrenceSlot& start, const RecurrenceSlot& boundary, bool all_day,
                              std::size_t line_count) {
  // The boundary must be strictly later than the start, or nothing would be left for the trimmed
  // series.
  if (!(boundary > start)) return qim::fail("The first occurrence must use All events");
  if (start.nanoseconds != 0 || boundary.nanoseconds != 0)
    return qim::fail("Recurrence slots must have whole-second precision");
  if (all_day && (start.seconds != 0 || boundary.seconds != 0))
    return qim::fail("All-day recurrence slots must start at midnight");
  if (line_count > 64) return qim::fail("Too many recurrence properties");
  return {};
}

qim::Result<RecurrenceSplit> cut_lines(std::span<const std::string> lines, const RecurrenceSlot& start,
                                       const RecurrenceSlot& boundary, const date::time_zone& zone, bool all_day,
                                       SuccessorPart wanted) {
  if (auto ok = check_slots(start, boundary, all_day, lines.size()); !ok) return tl::unexpected(ok.error());
  std::optional<RecurrenceSlot> end;
  if (wanted == SuccessorPart::Wanted) {
    auto found = series_end(lines, start, zone, all_day);
    if (!found) return tl::unexpected(found.error());
    end = *found;
  }
  RecurrenceSplit out;
  for (const auto& line : lines) {
    const auto cut = cut_property_line(line);
    if (!cut) return tl::unexpected(cut.error());
    const std::string head(cut->head);
    if (cut->name == "RRULE" || cut->name == "EXRULE") {
      if (!cut->parameters.empty() || cut->head != cut->name)
        return qim::fail("Unsupported recurrence rule parameters");
      const bool exclusion = cut->name == "EXRULE";
      // Only an exclusion gets the series end. It may run on for ever itself, yet it matters only
      // as far as the series has occurrences to exclude.
      auto split = split_rule_at(cut->value, start, boundary, zone, all_day, wanted,
                                 exclusion ? end : std::nullopt);
      if (!split) return tl::unexpected(split.error());
      // A rule with no occurrence before the boundary has no trimmed text, so its line drops out
      // of the trimmed series.
      if (split->trimmed) out.trimmed.push_back(head + ":" + *split->trimmed);
      if (const auto* rule = std::get_if<std::string>(&split->successor)) {
        out.successor.push_back(head + ":" + *rule);
        // Pushed together with the successor line in each branch, so source[i] is the line that
        // successor[i] came from.
        out.source.push_back(line);
      } else if (const auto* dates = std::get_if<std::vector<std::string>>(&split->successor)) {
        // The remaining occurrences are written out as dates: an exclusion rule becomes EXDATE, a
        // normal rule RDATE. Timed values are in UTC, so no zone parameter is needed.
        std::string text = exclusion ? "EXDATE" : "RDATE";
        if (all_day) text += ";VALUE=DATE";
        text += ":";
        for (std::size_t i = 0; i < dates->size(); ++i) text += (i ? "," : "") + (*dates)[i];
        out.successor.push_back(std::move(text));
        out.source.push_back(line);
      }
    } else if (cut->name == "RDATE" || cut->name == "EXDATE") {
      const auto slots = parse_recurrence_dates(cut->head, cut->value, zone, all_day);
      if (!slots) return tl::unexpected(slots.error());
      // The original texts are shared out, not rewritten, so they still fit the parameters kept in
      // `head`. The parsed slots are matched to them by index.
      const auto texts = split_at(cut->value, ',');
      std::string before, after;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        // A date equal to the boundary belongs to the successor. With a boundary of 15 January, 8
        // January goes before and 15 January after.
        auto& part = (*slots)[i] < boundary ? before : after;
        if (!part.empty()) part += ",";
        part += texts[i];
      }
      // An empty value text still counts as one (unreadable) value, so only
      // parts that received a value are written.
      if (!before.empty()) out.trimmed.push_back(head + ":" + before);
      if (!after.empty() && wanted == SuccessorPart::Wanted) {
        out.successor.push_back(head + ":" + after);
        out.source.push_back(line);
      }
    } else {
      // An unknown property fails the whole split, as dropping it silently would change the
      // series.
      return qim::fail("Unsupported recurrence property: " + head);
    }
  }
  return out;
}

}  // namespace

// Counts the rule's occurrences before the boundary, n, and gives the trimmed rule COUNT=n. The
// successor is the same rule with the rest of the count if it can restart at the boundary,
// otherwise a list of dates. For a weekly COUNT=10 from 1 January, split at 15 January, n is 2 and
// the successor has COUNT=8.
qim::Result<RuleSplit> split_rule_at(std::string_view value, const RecurrenceSlot& master_start,
                                     const RecurrenceSlot& boundary, const date::time_zone& zone, bool all_day,
                                     SuccessorPart successor, std::optional<RecurrenceSlot> end) {
  auto fields = parse_rule_fields(value);
  if (!fields) return tl::unexpected(fields.error());
  const auto rule = check_rule(*fields, master_start, zone, all_day);
  if (!rule) return tl::unexpected(rule.error());
  if (all_day && (rule->rule.frequency < rrule::kDaily || find_field(*fields, "BYHOUR") ||
                  find_field(*fields, "BYMINUTE") || find_field(*fields, "BYSECOND")))
    return qim::fail("All-day recurrence must use date-based rules");

  const auto before = expand_rule(*rule, std::nullopt, minus_one_second(boundary), kCountLimit);
  if (!before) return tl::unexpected(before.error());
  if (before->limit_reached) return qim::fail("This series exceeds the safe split calculation limit");
  const std::int64_t n = static_cast<std::int64_t>(before->slots.size());

  RuleSplit out;
  const auto count = number_field(*fields, "COUNT");
  if (n > 0) {
    RuleFields trimmed = *fields;
    // COUNT and UNTIL must not stand in one rule, so both go before the new COUNT is added. This
    // also ends a rule that had no end.
    remove_field(trimmed, "COUNT");
    remove_field(trimmed, "UNTIL");
    trimmed.emplace_back("COUNT", std::to_string(n));
    out.trimmed = join_rule_fields(trimmed);
  }
  // With COUNT=2 and n = 2 the rule is used up before the boundary and has no successor.
  if (successor == SuccessorPart::NotWanted || (count && *count <= n)) return out;
  if (rule->rule.until) {
    const auto until = rrule::until_instant(rule->rule, *rule->zone);
    if (until && slot_at(*until) < boundary) return out;
  }

  const auto from = wall_clock_of(slot_instant(master_start), *rule->zone);
  const auto to = wall_clock_of(slot_instant(boundary), *rule->zone);
  // A rule counts its interval from its start. With INTERVAL=2, a boundary two weeks on keeps the
  // same weeks, but one three weeks on would switch to the weeks between, so the rule cannot
  // restart there.
  const bool aligned = periods_between(rule->rule, from, to) % rule->rule.interval == 0;
  if (aligned) {
    RuleFields next = *fields;
    if (count) {
      remove_field(next, "COUNT");
      next.emplace_back("COUNT", std::to_string(*count - n));
    }
    // The typed rule is written back to get the BY fields that otherwise follow from the master's
    // start. The successor may start at another clock time, as in a spring gap, and would then
    // repeat at that time. Fields already in the rule keep their own text.
    const auto derived = parse_rule_fields(rrule::write_recurrence_rule(rule->rule));
    if (!derived) return tl::unexpected(derived.error());
    for (const auto& [name, field_value] : *derived) {
      if (!name.starts_with("BY") || find_field(next, name)) continue;
      if (all_day && (name == "BYHOUR" || name == "BYMINUTE" || name == "BYSECOND")) continue;
      next.emplace_back(name, field_value);
    }
    out.successor = join_rule_fields(next);
    return out;
  }

  // Dates can be listed only up to some end: the rule's own COUNT or UNTIL, or the limit passed
  // in.
  if (!count && !rule->rule.until && !end)
    return qim::fail(
        "This split needs a separately anchored recurrence rule; its interval cannot be re-anchored safely");
  // The expansion still uses the rule as checked against the master's start, so the interval keeps
  // its original phase.
  const auto later = expand_rule(*rule, boundary, end, kDatesLimit);
  if (!later) return tl::unexpected(later.error());
  if (later->limit_reached || later->slots.size() > 10'000)
    return qim::fail("Too many explicit recurrence dates after split");
  if (later->slots.empty()) return out;
  std::vector<std::string> dates;
  for (const auto& slot : later->slots)
    dates.push_back(all_day ? compact_date(date::local_days(slot.date.time_since_epoch()))
                            : compact_utc(slot_instant(slot)));
  out.successor = std::move(dates);
  return out;
}

qim::Result<RecurrenceSplit> split_recurrence_at(std::span<const std::string> lines,
                                                 const RecurrenceSlot& master_start,
                                                 const RecurrenceSlot& boundary, const date::time_zone& zone,
                                                 bool all_day) {
  return cut_lines(lines, master_start, boundary, zone, all_day, SuccessorPart::Wanted);
}

// No successor is worked out, so an endless rule whose interval does not fit the boundary can
// still be trimmed, where split_recurrence_at would fail.
qim::Result<std::vector<std::string>> trim_recurrence_at(std::span<const std::string> lines,
                                                         const RecurrenceSlot& master_start,
                                                         const RecurrenceSlot& boundary,
                                                         const date::time_zone& zone, bool all_day) {
  auto split = cut_lines(lines, master_start, boundary, zone, all_day, SuccessorPart::NotWanted);
  if (!split) return tl::unexpected(split.error());
  return std::move(split->trimmed);
}

}  // namespace qim_app_shared::external_calendars::recurrence_split
