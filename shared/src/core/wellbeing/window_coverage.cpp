/*
 * Keeps each habit's covered date intervals by adding, merging and cutting them, and stores them
 * as JSON with the epochs. Dates are compared as text, which follows the calendar as long as they
 * share the zero-padded year-month-day form. Adding windows leaves the epochs alone, while
 * invalidating raises the habit's epoch even if no interval changes.
 */
#include "core/wellbeing/window_coverage.h"

#include <algorithm>

#include "core/kdSockets/json_writer.h"
#include "core/wellbeing/json_fields.h"

namespace qim_app_shared::core::wellbeing {
namespace {

using kd_sockets::append_json_string;

// An object whose every value `value` reads; a repeated key keeps the later value.
qim::Result<void> read_keyed(JsonReader& r, const std::function<qim::Result<void>(const std::string&, JsonReader&)>& value) {
  if (!r.begin_object()) return malformed();
  for (;;) {
    auto key = r.next_key();
    if (!key) return malformed();
    if (!*key) return {};
    if (!value(**key, r)) return malformed();
  }
}

}  // namespace

void mark_windows_covered(CoverageRanges& ranges, const std::vector<std::string>& habit_uuids,
                          const std::string& from_date, const std::string& to_date) {
  if (from_date >= to_date || habit_uuids.empty()) return;
  for (const auto& habit : habit_uuids) {
    auto& list = ranges[habit];
    list.emplace_back(from_date, to_date);
    // Once sorted by start, an interval can meet just the last merged one, so a single pass is
    // enough: [01-01, 01-10) and [01-10, 01-15) become [01-01, 01-15).
    std::stable_sort(list.begin(), list.end());
    std::vector<DateRange> merged;
    for (auto& r : list) {
      if (!merged.empty() && r.first <= merged.back().second) {
        // The larger end wins because a contained interval must not shorten the one around it:
        // [01-01, 01-20) followed by [01-05, 01-10) still ends at 01-20.
        merged.back().second = std::max(merged.back().second, r.second);
      } else {
        merged.push_back(std::move(r));
      }
    }
    list = std::move(merged);
  }
}

void invalidate_habit_coverage(WindowCoverage& coverage, const std::string& habit_uuid,
                               const std::optional<DateRange>& range) {
  auto& epoch = coverage.epochs[habit_uuid];
  // Stops at the largest value instead of wrapping to 0, so this step never lowers an epoch. A
  // habit without an entry starts at 0 and becomes 1.
  if (epoch != UINT64_MAX) ++epoch;
  if (!range) {
    coverage.ranges.erase(habit_uuid);
    return;
  }
  const auto& [from, to] = *range;
  if (from >= to) return;
  auto& list = coverage.ranges[habit_uuid];
  std::vector<DateRange> kept;
  for (auto& r : list) {
    if (r.second <= from || r.first >= to) {
      kept.push_back(std::move(r));
      continue;
    }
    // An interval that reaches past both ends of the cut leaves two pieces: [01-01, 01-31) minus
    // [01-10, 01-12) gives [01-01, 01-10) and [01-12, 01-31).
    if (r.first < from) kept.emplace_back(r.first, from);
    if (r.second > to) kept.emplace_back(to, r.second);
  }
  // The habit keeps its entry even when nothing is left; coverage_gaps treats an empty list like a
  // missing one.
  list = std::move(kept);
}

void encode_window_coverage(std::string& out, const WindowCoverage& c) {
  out += "{\"catalogue_dirty\":";
  out += c.catalogue_dirty ? "true" : "false";
  out += ",\"epochs\":{";
  bool first = true;
  for (const auto& [habit, epoch] : c.epochs) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, habit);
    out += ':' + std::to_string(epoch);
  }
  out += "},\"ranges\":{";
  first = true;
  for (const auto& [habit, list] : c.ranges) {
    if (!first) out += ',';
    first = false;
    append_json_string(out, habit);
    out += ":[";
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out += ',';
      out += '[';
      append_json_string(out, list[i].first);
      out += ',';
      append_json_string(out, list[i].second);
      out += ']';
    }
    out += ']';
  }
  out += "}}";
}

qim::Result<WindowCoverage> decode_window_coverage(JsonReader& reader) {
  WindowCoverage c;
  auto ranges = [&](JsonReader& r) -> qim::Result<void> {
    return read_keyed(r, [&](const std::string& habit, JsonReader& v) -> qim::Result<void> {
      std::vector<DateRange> list;
      auto interval = [&](JsonReader& e) -> qim::Result<void> {
        auto pair = read_text_list(e);
        if (!pair || pair->size() != 2) return malformed();
        list.emplace_back((*pair)[0], (*pair)[1]);
        return {};
      };
      if (!read_array(v, interval)) return malformed();
      c.ranges.insert_or_assign(habit, std::move(list));
      return {};
    });
  };
  auto epochs = [&](JsonReader& r) -> qim::Result<void> {
    return read_keyed(r, [&](const std::string& habit, JsonReader& v) -> qim::Result<void> {
      auto n = read_u64(v);
      if (!n) return malformed();
      c.epochs.insert_or_assign(habit, *n);
      return {};
    });
  };
  // The required member comes first, so an array of one element holds the ranges and the other two
  // keep their defaults.
  const MemberRule m[] = {
      {"ranges", Absent::Fails, Null::Fails, ranges},
      {"catalogue_dirty", Absent::Default, Null::Fails, into(c.catalogue_dirty)},
      {"epochs", Absent::Default, Null::Fails, epochs},
  };
  if (!read_record(reader, m)) return malformed();
  return c;
}

}  // namespace qim_app_shared::core::wellbeing
