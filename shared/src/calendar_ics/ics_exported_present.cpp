#include "calendar_ics/ics_exported_present.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calendar_ics/ics_export.h"
#include "calendar_ics/ics_export_uid.h"
#include "calendar_import/import_review.h"

namespace qim_app_shared::calendar_ics {
namespace {

constexpr std::int64_t kDayMs = 86'400'000;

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
  if (named.empty()) return present;
  auto listed = list_calendar_events(client, calendar_id, from - kDayMs, to + kDayMs);
  if (!listed) return tl::unexpected(listed.error());
  for (const auto& event : *listed) {
    if (named.count(event.record.source_id)) present.insert(event.record.source_id);
  }
  return present;
}

}  // namespace qim_app_shared::calendar_ics
