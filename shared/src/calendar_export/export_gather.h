#pragma once
// Gathering the events of an export: the calendar service's calendars
// through paged `HAPI_ListEventsUnified` listings (two in flight), and the
// Google calendars through a source the Google client provides (four in
// flight). The two parts run side by side; the first failure of either ends
// the gathering.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "calendar_export/export_item.h"
#include "core/horlane/client.h"

namespace qim_app_shared::calendar_export {

/// One event as the Google client reads it.
struct ExportGoogleEvent {
  std::string local_id;
  std::string calendar_local_id;
  std::string title;
  std::string location;
  bool all_day = false;
  Date start_date;  // all-day: first date
  Date end_date;    // all-day: exclusive end date
  std::int64_t start_ms = 0;  // timed
  std::int64_t end_ms = 0;
};

/// What the export needs of the Google client.
class ExportGoogleSource {
 public:
  virtual ~ExportGoogleSource() = default;
  virtual qim::Result<std::string> access_token(const std::string& account) = 0;
  /// The calendar's events over [start_ms, end_ms).
  virtual qim::Result<std::vector<ExportGoogleEvent>> list_events(const std::string& token,
                                                                  const ExportExternalCalendar& calendar,
                                                                  std::int64_t start_ms, std::int64_t end_ms) = 0;
};

struct GatherInput {
  std::vector<FetchQuery> queries;
  std::vector<std::string> service_calendar_ids;
  core::horlane::HorlaneClient client;
  ExportOptions options;
  Date day_after_end;
  std::vector<ExportExternalCalendar> external_calendars;
  std::shared_ptr<ExportGoogleSource> google;  // none: Google calendars cannot be read
  /// Asked between the service's requests: true stops the listing (none: never).
  std::function<bool()> cancelled;
};

struct GatheredItems {
  std::vector<ExportItem> service;
  std::vector<ExportItem> google;
};

qim::Result<GatheredItems> gather_export_items(const GatherInput& input);

/// One listing: every page of one query, stopping at a repeated or missing
/// cursor, a projection that is not current, or when `cancelled` says so.
qim::Result<std::vector<core::horlane::Event>> list_query_events(const core::horlane::HorlaneClient& client,
                                                                 const FetchQuery& query,
                                                                 const std::function<bool()>& cancelled);

}  // namespace qim_app_shared::calendar_export
