#pragma once
// Event windows: one request asks, for every calendar and month chunk of the
// range a page shows, whether the window the client holds is still valid and,
// where not, for its current rows. This file reads that reply (service values,
// one status row per request, one window per returned window), keeps the
// working tables of one load, orders the windows, pages long windows and
// fetches recurrence projections. Writing into the calendar store is the
// load task's; it gets from here what to remove, apply and record.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"
#include "core/horlane/unified.h"

namespace qim_app_shared::core::horlane {

using Date = std::chrono::year_month_day;
/// A window's instant range [start_ms, end_ms), UTC milliseconds.
using InstantRange = std::pair<std::int64_t, std::int64_t>;
/// A calendar's window over an instant range: sync tokens belong to one
/// calendar, so the same range of two calendars holds two tokens.
using CalendarRange = std::pair<std::string, InstantRange>;

/// One requested window: a calendar and a month chunk.
struct EventWindowRequest {
  std::string calendar_id;
  std::string known_token;  // sync token of a current window the store holds; may be empty
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  Date first_day;
  Date end_day;  // exclusive
};

/// p3 and p4 of `HAPI_LoadHorlaneEventWindows`; the request index of a row is its position.
struct WindowsRequest {
  Texts fields;
  Rows rows;
};
WindowsRequest load_windows_request(std::string_view sync_owner_id,
                                    const std::vector<EventWindowRequest>& requests);

/// One status row of the reply; `request_index` is absent when it did not read.
struct WindowStatusRow {
  std::optional<std::uint64_t> request_index;
  std::string calendar_id;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  std::string status;  // trimmed, ASCII lower case
  std::string sync_token;
  bool ack_requested = false;
};

/// One returned window, with its rows joined.
struct EventWindow {
  std::vector<std::string> calendar_ids;
  std::vector<std::uint64_t> request_indexes;
  std::string page_cursor;
  std::string page_key;
  std::string sync_token;
  std::string status;
  std::vector<EventRow> rows;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  std::uint64_t page_size = 120;
  bool has_more = false;
};
qim::Result<EventWindow> parse_event_window(const RObj& window);

struct WindowReply {
  std::string ack_text;
  std::uint64_t outstanding = 0;
  std::uint64_t load_gap_ms = 200;
  std::uint32_t month_radius = 2;
  std::vector<WindowStatusRow> status_rows;
  std::vector<EventWindow> windows;
};
/// Any window whose rows do not join makes the whole reply an error.
qim::Result<WindowReply> read_window_reply(const RObj& reply);

/// One `HAPI_LoadHorlaneEventWindows` call for all requests, its reply read.
qim::Result<WindowReply> horlane_load_event_windows(const HorlaneClient& client,
                                                    std::string_view sync_owner_id,
                                                    const std::vector<EventWindowRequest>& requests);

/// The pacing the page keeps from a reply: at least 100 ms and at most 2 s
/// between loads; 1 to 6 months around the anchor month.
std::uint64_t effective_load_gap_ms(std::uint64_t load_gap_ms);
std::int32_t effective_month_radius(std::uint32_t month_radius);

/// One acknowledgement entry.
struct SyncAck {
  std::string calendar_id;
  std::string sync_token;
  std::int64_t start_ms = 0;
  std::int64_t end_ms = 0;
  bool operator==(const SyncAck&) const = default;
};

/// The working tables of one load run.
struct WindowTables {
  std::map<std::uint64_t, EventWindowRequest> requests_by_index;
  std::map<InstantRange, EventWindowRequest> requests_by_range;  // last request of a range wins
  std::set<std::string> requested_ids;
  std::map<InstantRange, std::set<std::string>> groups;  // to record as loaded windows
  std::map<CalendarRange, std::string> tokens;
  std::set<std::tuple<std::string, InstantRange, std::string>> acked;
  std::vector<SyncAck> acks;  // in the order added, each combination once

  static WindowTables build(const std::vector<EventWindowRequest>& requests,
                            const std::vector<std::string>& calendar_ids);
  void add_ack(const std::string& calendar_id, InstantRange range, const std::string& token);
};

/// Reads the status rows into the tables: "reuse" of a window the client holds
/// yields its token and, when asked, an acknowledgement. Returns the ids of
/// "forbidden" calendars, in reply order, for the caller to remove from the store.
std::vector<std::string> handle_status_rows(const std::vector<WindowStatusRow>& rows,
                                            WindowTables& tables);

/// Sort key of a window: the anchor month first, then the months in the
/// direction of the last month change (nearest first), the others last.
struct WindowPriorityKey {
  bool against = false;
  std::int32_t distance = 0;
  bool before = false;
  auto operator<=>(const WindowPriorityKey&) const = default;
};
WindowPriorityKey window_priority_key(const EventWindow& window, const WindowTables& tables,
                                      Date anchor_date, std::int8_t direction);
/// Stable order of the windows by that key.
void order_windows_by_priority(std::vector<EventWindow>& windows, const WindowTables& tables,
                               Date anchor_date, std::int8_t direction);

/// A window without calendar ids takes those of its requests (sorted, unique).
void fill_window_calendar_ids(EventWindow& window, const WindowTables& tables);
/// True for an empty or "current" status (ASCII case ignored, trimmed).
bool window_is_current(const EventWindow& window);

/// Fetches the rest of a long current window, page by page, into `window`.
qim::Result<void> page_window(const HorlaneClient& client, EventWindow& window);

/// The requests a window answers and the date range it covers; nullopt when it
/// names no request the load made (the window is then skipped).
struct WindowCoverage {
  std::vector<EventWindowRequest> requests;
  Date first_day;
  Date end_day;
};
std::optional<WindowCoverage> window_coverage(const EventWindow& window, const WindowTables& tables);

/// The recurrence projection that replaces a window the service says is not current.
qim::Result<std::vector<EventRow>> project_window(const HorlaneClient& client,
                                                  const EventWindow& window,
                                                  const std::vector<EventWindowRequest>& requests,
                                                  const std::vector<std::string>& projection_scope);

/// Notes an applied current window in the tables: its token for each calendar
/// it answers, and its requests as windows to record. Returns whether the window had a token.
bool note_applied_window(const EventWindow& window, const WindowCoverage& coverage,
                         WindowTables& tables);

/// Days from the common era: 0001-01-01 is day 1.
std::int64_t day_number(Date date);

/// One loaded window to record in the store.
struct CurrentWindowRecord {
  std::string calendar_id;
  std::string sync_token;
  std::int64_t first_day = 0;  // day numbers, both inclusive
  std::int64_t last_day = 0;
  Date request_first_day;
  Date request_end_day;
};
/// The windows the load now holds current: groups made only of requested
/// calendars, with a request for their range and a non-blank token.
std::vector<CurrentWindowRecord> current_window_records(const WindowTables& tables);

}  // namespace qim_app_shared::core::horlane
