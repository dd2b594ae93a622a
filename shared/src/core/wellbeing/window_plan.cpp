/*
 * Queues the reads that fill holes in the model's coverage around the service's today. The planner
 * asks coverage_gaps for each habit's holes, slices them into windows, groups the habits that need
 * the same window and appends the requests. Nothing is marked covered here; windows_planned keeps
 * a second call from queueing the same work while it stays set.
 */
#include "core/wellbeing/window_plan.h"

#include <map>
#include <optional>

#include <date/date.h>

namespace qim_app_shared::core::wellbeing {
namespace {

using date::days;
using date::sys_days;

// A strict "%Y-%m-%d" date: four, two and two digits, a real calendar day.
std::optional<sys_days> parse_day(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = 0; i < lengths[p]; ++i) {
      const char c = text[starts[p] + i];
      if (c < '0' || c > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  const date::year_month_day ymd{date::year{parts[0]}, date::month(unsigned(parts[1])), date::day(unsigned(parts[2]))};
  if (!ymd.ok()) return std::nullopt;
  return sys_days{ymd};
}

std::string day_text(sys_days day) { return date::format("%Y-%m-%d", day); }

// Today of the service's clock in UTC; none outside four-digit years.
std::optional<sys_days> service_today(std::int64_t server_now_ms) {
  std::int64_t seconds = server_now_ms / 1000;
  // Division rounds toward zero, so negative times step down once more: -1 ms gives second -1 and
  // day -1, which is 1969-12-31, not day 0.
  if (server_now_ms % 1000 < 0) --seconds;
  std::int64_t day = seconds / 86'400;
  if (seconds % 86'400 < 0) --day;
  // Years 0001 to 9999, with a year of room for the span around today.
  if (day < -719'162 + 367 || day > 2'932'896 - 367) return std::nullopt;
  return sys_days{days{day}};
}

}  // namespace

std::vector<DateRange> coverage_gaps(const CoverageRanges& ranges, const std::string& habit_uuid,
                                     const std::string& from_date, const std::string& to_date) {
  std::vector<DateRange> gaps;
  std::string cursor = from_date;
  if (auto found = ranges.find(habit_uuid); found != ranges.end()) {
    for (const auto& [from, to] : found->second) {
      // Relies on a sorted, merged list. Asking for [01-01, 01-31) with [01-05, 01-10) and [01-20,
      // 01-25) covered gives [01-01, 01-05), [01-10, 01-20) and [01-25, 01-31).
      if (!(to > cursor && from < to_date)) continue;
      if (from > cursor) gaps.emplace_back(cursor, from);
      cursor = to;
    }
  }
  if (cursor < to_date) gaps.emplace_back(cursor, to_date);
  return gaps;
}

void plan_wellbeing_windows(WellbeingControllerState& state) {
  const WellbeingCache& model = state.model;
  if (state.section != WellbeingSection::Habits || !state.cache_usable || !model.catalogue_complete || state.windows_planned ||
      !state.load_queue.empty() || model.coverage.catalogue_dirty) {
    return;
  }
  const auto today = service_today(model.server_now_ms);
  // Leaves windows_planned unset, so a later call can try again with another service time.
  if (!today) return;
  state.windows_planned = true;
  const std::string span_start = day_text(*today - days{365});
  // The end is exclusive, so tomorrow is the last day of the 367-day span.
  const std::string span_end = day_text(*today + days{2});
  // One habit loads its whole year at once; several share shorter windows.
  const days length{model.order.size() == 1 ? 366 : 42};

  std::map<DateRange, std::vector<std::string>> windows;
  for (const auto& habit : model.order) {
    for (const auto& [gap_from, gap_to] : coverage_gaps(model.coverage.ranges, habit, span_start, span_end)) {
      const auto first = parse_day(gap_from);
      auto end = parse_day(gap_to);
      if (!first || !end || !(*first < *end)) continue;
      for (;;) {
        // Slices run back from the gap's end, so habits with equal gaps share windows. With no
        // coverage and 42-day windows, eight full slices take 336 days and a ninth of 31 stops at
        // the gap's start.
        const sys_days candidate = *end - length;
        const sys_days start = std::max(candidate, *first);
        windows[{day_text(start), day_text(*end)}].push_back(habit);
        if (!(candidate > *first)) break;
        end = candidate;
      }
    }
  }
  for (const auto& [window, habits] : windows) {
    // Each batch starts where the previous one stopped, and the last takes what is left.
    for (std::size_t at = 0; at < habits.size(); at += kMaxWindowHabits) {
      const auto stop = std::min(habits.size(), at + kMaxWindowHabits);
      load::Windows request;
      request.from_date = window.first;
      request.to_date = window.second;
      request.habit_uuids.assign(habits.begin() + std::ptrdiff_t(at), habits.begin() + std::ptrdiff_t(stop));
      state.load_queue.emplace_back(std::move(request));
    }
  }
}

}  // namespace qim_app_shared::core::wellbeing
