/*
 * Builds half-open day windows around months, joins them, and converts lists of them to and from
 * JSON text. Dates become windows one at a time, and the merge then turns any list into sorted,
 * disjoint ones. Reading checks the shape of the text but not the order of start and end; the
 * merge does that, so a list read back should go through it before use.
 */
#include "external_calendars/refresh_window.h"

#include <algorithm>
#include <optional>

#include "core/kdSockets/json_reader.h"

namespace qim_app_shared::external_calendars {
namespace {

using namespace std::chrono;
using core::kd_sockets::JsonReader;

bool in_date_range(const Date& date) {
  return date.ok() && date.year() >= year::min() && date.year() <= year::max();
}

qim::Result<Date> read_window_date(JsonReader& reader) {
  auto text = reader.read_string();
  if (!text) return tl::unexpected(text.error());
  return parse_date_text(*text);
}

// Accepts both stored shapes, told apart by the first token. An object may hold unknown keys,
// which are skipped, but a repeated or absent `start` or `end` fails.
qim::Result<RefreshWindow> read_window(JsonReader& reader) {
  auto kind = reader.peek();
  if (!kind) return tl::unexpected(kind.error());
  if (*kind == JsonReader::Kind::Array) {
    if (auto r = reader.begin_array(); !r) return tl::unexpected(r.error());
    Date dates[2];
    for (auto& date : dates) {
      auto more = reader.next_element();
      if (!more) return tl::unexpected(more.error());
      if (!*more) return qim::fail("refresh window needs two dates");
      auto read = read_window_date(reader);
      if (!read) return tl::unexpected(read.error());
      date = *read;
    }
    // The third call has to report the end of the array: it rejects a longer one and moves the
    // reader past this window.
    auto more = reader.next_element();
    if (!more) return tl::unexpected(more.error());
    if (*more) return qim::fail("refresh window needs two dates");
    return RefreshWindow{dates[0], dates[1]};
  }
  if (auto r = reader.begin_object(); !r) return tl::unexpected(r.error());
  std::optional<Date> start;
  std::optional<Date> end;
  while (true) {
    auto key = reader.next_key();
    if (!key) return tl::unexpected(key.error());
    if (!*key) break;
    std::optional<Date>* slot = **key == "start" ? &start : **key == "end" ? &end : nullptr;
    if (!slot) {
      if (auto r = reader.skip_value(); !r) return tl::unexpected(r.error());
      continue;
    }
    if (slot->has_value()) return qim::fail("duplicate field `" + **key + "`");
    auto date = read_window_date(reader);
    if (!date) return tl::unexpected(date.error());
    *slot = *date;
  }
  if (!start) return qim::fail("missing field `start`");
  if (!end) return qim::fail("missing field `end`");
  return RefreshWindow{*start, *end};
}

}  // namespace

// For 2024-02-15 the month starts on 02-01 and the next on 03-01, so the window runs from
// 2024-01-30 up to but not including 2024-03-03. The range is checked at each step because both
// the month step and the two-day margins can leave it.
qim::Result<RefreshWindow> month_refresh_window(const Date& date) {
  const Date first{date.year(), date.month(), day{1}};
  if (!in_date_range(first)) return qim::fail("Invalid cached event date");
  const Date next = first + months{1};
  if (!in_date_range(next)) return qim::fail("Cached event date is out of range");
  const Date start{sys_days(first) - days{2}};
  const Date end{sys_days(next) + days{2}};
  if (!in_date_range(start) || !in_date_range(end)) return qim::fail("Invalid refresh date");
  return RefreshWindow{start, end};
}

qim::Result<std::vector<RefreshWindow>> merge_refresh_windows(std::vector<RefreshWindow> windows) {
  for (const auto& w : windows) {
    if (!(sys_days(w.start) < sys_days(w.end))) return qim::fail("Invalid persisted calendar refresh window");
  }
  std::stable_sort(windows.begin(), windows.end(), [](const RefreshWindow& a, const RefreshWindow& b) {
    if (a.start != b.start) return a.start < b.start;
    return a.end < b.end;
  });
  // After the sort a window can only touch the last one kept, so one pass is enough. February and
  // March 2024 give 01-30..03-03 and 02-28..04-03, which join to 01-30..04-03. The larger end is
  // taken because a window with a later start may end sooner.
  std::vector<RefreshWindow> merged;
  for (const auto& w : windows) {
    if (!merged.empty() && w.start <= merged.back().end) {
      merged.back().end = std::max(merged.back().end, w.end);
    } else {
      merged.push_back(w);
    }
  }
  return merged;
}

std::string refresh_windows_to_json(const std::vector<RefreshWindow>& windows) {
  std::string out = "[";
  for (std::size_t i = 0; i < windows.size(); ++i) {
    if (i) out += ',';
    out += "{\"start\":\"" + date_text(windows[i].start) + "\",\"end\":\"" + date_text(windows[i].end) + "\"}";
  }
  out += ']';
  return out;
}

qim::Result<std::vector<RefreshWindow>> refresh_windows_from_json(std::string_view text) {
  JsonReader reader(text);
  if (auto r = reader.begin_array(); !r) return tl::unexpected(r.error());
  std::vector<RefreshWindow> windows;
  while (true) {
    auto more = reader.next_element();
    if (!more) return tl::unexpected(more.error());
    if (!*more) break;
    auto window = read_window(reader);
    if (!window) return tl::unexpected(window.error());
    windows.push_back(*window);
  }
  // Text after the closing bracket fails the read, so a damaged value isn't taken for a shorter
  // list.
  if (auto r = reader.expect_end(); !r) return tl::unexpected(r.error());
  return windows;
}

}  // namespace qim_app_shared::external_calendars
