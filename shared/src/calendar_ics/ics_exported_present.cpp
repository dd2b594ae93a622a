#include "calendar_ics/ics_exported_present.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calendar_export/export_range.h"
#include "calendar_ics/ics_export.h"
#include "calendar_ics/ics_export_uid.h"
#include "calendar_import/import_review.h"

namespace qim_app_shared::calendar_ics {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;
// The dates the calendar holds, and the longest span one listing covers
// (the longest an export lists at once).
constexpr std::int64_t kFirstMs = calendar_export::kLowestWindowStart - kDayMs;
constexpr std::int64_t kLastMs = calendar_export::kHighestWindowEnd + kDayMs;
constexpr std::int64_t kStepMs = 366 * kDayMs;

}  // namespace

qim::Result<std::set<std::string>> exported_events_present(const core::horlane::HorlaneClient& client,
                                                           const std::string& calendar_id, const IcsContents& contents) {
  std::set<std::string> named;
  std::int64_t from = std::numeric_limits<std::int64_t>::max(), to = std::numeric_limits<std::int64_t>::min();
  for (const auto& event : contents.events) {
    const auto id = exported_event_id(event.record.source_uid);
    if (!id) continue;
    const auto start = calendar_import::resolve_source_time_ms(event.record.start);
    if (!start) continue;
    const auto end = calendar_import::resolve_source_time_ms(event.record.end);
    named.insert(*id);
    from = std::min(from, *start);
    to = std::max({to, *start, end ? *end : *start});
  }
  std::set<std::string> present;
  const auto look = [&](std::int64_t start_ms, std::int64_t end_ms) -> qim::Result<void> {
    auto listed = list_service_events(client, calendar_id, start_ms, end_ms);
    if (!listed) return tl::unexpected(listed.error());
    // A series is exported under its master's id, which each of its
    // occurrences names, whether or not the master itself is in the span.
    for (const core::horlane::Event& event : *listed) {
      if (event.status == "cancelled") continue;
      for (const std::string* id : {&event.id, &event.series_id}) {
        if (named.count(*id)) present.insert(*id);
      }
    }
    return {};
  };
  if (named.empty()) return present;
  std::int64_t before = from - kDayMs, after = to + kDayMs;
  if (auto looked = look(before, after); !looked) return tl::unexpected(looked.error());
  before = std::min(before, kLastMs);
  after = std::max(after, kFirstMs);
  // Each listing covers a year at most, the nearest first: an event moved
  // since the export is found soon, one deleted since only after them all.
  while (present.size() < named.size() && (before > kFirstMs || after < kLastMs)) {
    if (after < kLastMs) {
      const std::int64_t next = std::min(after, kLastMs - kStepMs) + kStepMs;
      if (auto looked = look(after, next); !looked) return tl::unexpected(looked.error());
      after = next;
    }
    if (present.size() < named.size() && before > kFirstMs) {
      const std::int64_t previous = std::max(before, kFirstMs + kStepMs) - kStepMs;
      if (auto looked = look(previous, before); !looked) return tl::unexpected(looked.error());
      before = previous;
    }
  }
  return present;
}

}  // namespace qim_app_shared::calendar_ics
