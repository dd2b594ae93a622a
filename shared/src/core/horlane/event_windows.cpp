/*
 * Sends one request row per calendar and month chunk, reads the reply into status rows and
 * windows, and does the further work on those windows. WindowTables is the state the steps share:
 * it is built from the requests that were sent, handle_status_rows and note_applied_window add
 * groups and tokens to it, and current_window_records reads the result, so it has to run after
 * both. A window without calendar ids needs fill_window_calendar_ids before page_window, which
 * otherwise returns at once. Errors travel back as results, and both paging loops stop with an
 * error when a cursor is missing or comes twice.
 */
#include "base/unicode_space.h"
#include "core/horlane/event_windows.h"

#include <algorithm>
#include <climits>

namespace qim_app_shared::core::horlane {
namespace {

constexpr std::string_view kEmptyPageCursor =
    "LoadHorlaneEventWindows returned has_more=1 with empty cursor";
constexpr std::string_view kRepeatedPageCursor = "LoadHorlaneEventWindows repeated a page cursor";
constexpr std::string_view kEmptyProjectionCursor =
    "ProjectEventsUnified returned has_more=1 with empty cursor";
constexpr std::string_view kRepeatedProjectionCursor = "ProjectEventsUnified repeated a page cursor";
constexpr std::string_view kProjectionPending =
    "Horlane recurrence projection is pending; retain the previous window and retry";

// Cuts at each comma and keeps empty pieces, so "a,,b" gives "a", "" and "b", and an empty text
// gives one empty piece; callers have to skip the empties. The pieces are views into `text`, whose
// characters must outlive them.
std::vector<std::string_view> split_commas(std::string_view text) {
  std::vector<std::string_view> pieces;
  while (true) {
    const std::size_t comma = text.find(',');
    pieces.push_back(qim::trim_unicode_space(text.substr(0, comma)));
    if (comma == std::string_view::npos) return pieces;
    text.remove_prefix(comma + 1);
  }
}

std::int64_t signed_or(std::string_view text, std::int64_t fallback) {
  return read_signed(text).value_or(fallback);
}

std::uint64_t unsigned_or(std::string_view text, std::uint64_t fallback,
                          std::uint64_t max = UINT64_MAX) {
  // A text that does not read gives the fallback instead of an error, so one bad number does not
  // cost the whole reply.
  return read_unsigned(text, max).value_or(fallback);
}

Rows single_column_rows(const std::vector<std::string>& texts) {
  Rows rows;
  rows.reserve(texts.size());
  for (const auto& t : texts) rows.push_back({t});
  return rows;
}

}  // namespace

// Rows keep the order of `requests`, since the service's request indexes are matched by position
// with the tables that WindowTables::build fills.
WindowsRequest load_windows_request(std::string_view sync_owner_id,
                                    const std::vector<EventWindowRequest>& requests) {
  WindowsRequest out;
  out.fields = {std::string(qim::trim_unicode_space(sync_owner_id)), "120", "12"};
  out.rows.reserve(requests.size());
  for (const auto& r : requests) {
    out.rows.push_back({r.calendar_id, decimal(r.start_ms), decimal(r.end_ms), r.known_token});
  }
  return out;
}

// Numbers that do not read take a default, while rows that do not join fail the window.
qim::Result<EventWindow> parse_event_window(const RObj& object) {
  const Texts& p3 = object.p3;
  EventWindow window;
  for (auto piece : split_commas(text_at(p3, 5))) {
    if (!piece.empty()) window.calendar_ids.emplace_back(piece);
  }
  for (auto piece : split_commas(text_at(p3, 6))) {
    // An index that does not read is dropped rather than replaced by 0, which would tie the window
    // to the first request.
    if (auto index = read_unsigned(piece)) window.request_indexes.push_back(*index);
  }
  window.page_cursor = text_at(p3, 9);
  window.page_key = text_at(p3, 10);
  window.sync_token = text_at(p3, 14);
  window.status = text_at(p3, 15);
  auto rows = join_unified_event_rows(object);
  if (!rows) return tl::unexpected(rows.error());
  window.rows = std::move(*rows);
  window.start_ms = signed_or(text_at(p3, 2), 0);
  window.end_ms = signed_or(text_at(p3, 3), 0);
  window.page_size = unsigned_or(text_at(p3, 11), 120);
  window.has_more = text_at(p3, 8) == "1";
  return window;
}

qim::Result<WindowReply> read_window_reply(const RObj& reply) {
  WindowReply out;
  out.windows.reserve(reply.p6.size());
  for (const auto& object : reply.p6) {
    auto window = parse_event_window(object);
    if (!window) return tl::unexpected(window.error());
    out.windows.push_back(std::move(*window));
  }
  out.ack_text = text_at(reply.p3, 0);
  out.outstanding = unsigned_or(text_at(reply.p3, 3), 0);
  out.load_gap_ms = unsigned_or(text_at(reply.p3, 10), 200);
  // UINT32_MAX is passed as the limit because the cast would cut a larger number down to its low
  // 32 bits. The value is still the service's own here; effective_month_radius narrows it later.
  out.month_radius = static_cast<std::uint32_t>(unsigned_or(text_at(reply.p3, 11), 2, UINT32_MAX));
  out.status_rows.reserve(reply.p4.size());
  for (const auto& row : reply.p4) {
    WindowStatusRow status;
    status.request_index = read_unsigned(text_at(row, 0));
    status.calendar_id = text_at(row, 1);
    status.start_ms = signed_or(text_at(row, 2), 0);
    status.end_ms = signed_or(text_at(row, 3), 0);
    // Trimmed and lowered here because handle_status_rows compares with exact lower-case words. A
    // window's own status stays as received and goes through window_is_current instead.
    status.status = ascii_lower(qim::trim_unicode_space(text_at(row, 5)));
    status.sync_token = text_at(row, 7);
    status.ack_requested = text_at(row, 9) == "1";
    out.status_rows.push_back(std::move(status));
  }
  return out;
}

qim::Result<WindowReply> horlane_load_event_windows(const HorlaneClient& client,
                                                    std::string_view sync_owner_id,
                                                    const std::vector<EventWindowRequest>& requests) {
  WindowsRequest request = load_windows_request(sync_owner_id, requests);
  auto reply = horlane_call(client, "HAPI_LoadHorlaneEventWindows", std::move(request.fields),
                            std::move(request.rows), {});
  if (!reply) return tl::unexpected(reply.error());
  return read_window_reply(*reply);
}

// A gap of 50 becomes 100, 5000 becomes 2000, and 200 stays as it is.
std::uint64_t effective_load_gap_ms(std::uint64_t load_gap_ms) {
  return std::clamp<std::uint64_t>(load_gap_ms, 100, 2000);
}

std::int32_t effective_month_radius(std::uint32_t month_radius) {
  // 0 becomes 1 and 9 becomes 6. The minimum is taken before the cast, so a huge unsigned value
  // cannot turn negative.
  return month_radius == 0 ? 1 : static_cast<std::int32_t>(std::min<std::uint32_t>(month_radius, 6));
}

// Has to get the same requests in the same order as load_windows_request, or the indexes in the
// reply would find other calendars' requests.
WindowTables WindowTables::build(const std::vector<EventWindowRequest>& requests,
                                 const std::vector<std::string>& calendar_ids) {
  WindowTables tables;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    tables.requests_by_index[i] = requests[i];
    // Requests of several calendars for one range overwrite each other here. Lookups by range
    // therefore take just the days from the entry, not its calendar or token.
    tables.requests_by_range[{requests[i].start_ms, requests[i].end_ms}] = requests[i];
  }
  for (const auto& id : calendar_ids) {
    std::string_view trimmed = qim::trim_unicode_space(id);
    if (!trimmed.empty()) tables.requested_ids.emplace(trimmed);
  }
  return tables;
}

void WindowTables::add_ack(const std::string& calendar_id, InstantRange range,
                           const std::string& token) {
  // The set decides whether the entry is new and the vector keeps the order. The token is part of
  // the key, so a second token for the same calendar and range is acknowledged as well.
  if (acked.emplace(calendar_id, range, token).second) {
    acks.push_back({calendar_id, token, range.first, range.second});
  }
}

std::vector<std::string> handle_status_rows(const std::vector<WindowStatusRow>& rows,
                                            WindowTables& tables) {
  std::vector<std::string> forbidden;
  for (const auto& row : rows) {
    const InstantRange range{row.start_ms, row.end_ms};
    // A row whose index does not read names no request: taking it for
    // request 0 would pair it with another calendar's token.
    const EventWindowRequest* request = nullptr;
    if (row.request_index) {
      auto found = tables.requests_by_index.find(*row.request_index);
      if (found != tables.requests_by_index.end()) request = &found->second;
    }
    if (row.status == "forbidden") {
      forbidden.push_back(row.calendar_id);
      // The forbidden calendar joins the group without a token. current_window_records then makes
      // no record for it unless a token is noted elsewhere, and drops the whole range if the id
      // was not requested.
      tables.groups[range].insert(row.calendar_id);
    } else if (row.status == "reuse" && request && !is_blank(request->known_token)) {
      tables.groups[range].insert(row.calendar_id);
      // A token in the row takes precedence over the one the client sent; a blank one means the
      // known token goes on being used. "reuse" without a matching request or a known token is
      // ignored, as there is nothing held to reuse.
      const std::string& token = is_blank(row.sync_token) ? request->known_token : row.sync_token;
      if (!is_blank(token)) {
        tables.tokens[{row.calendar_id, range}] = token;
        if (row.ack_requested) tables.add_ack(row.calendar_id, range, token);
      }
    }
  }
  return forbidden;
}

// Computes the signed month difference to the anchor and splits it into sortable parts. For anchor
// March 2025, direction 1 and a window starting in January 2025, the difference is -2, giving
// against = true, distance = 2, before = true. May 2025 gives false, 2, false and so comes first.
WindowPriorityKey window_priority_key(const EventWindow& window, const WindowTables& tables,
                                      Date anchor_date, std::int8_t direction) {
  auto found = tables.requests_by_range.find({window.start_ms, window.end_ms});
  // Without a request for its range the month is unknown. The largest distance puts the window
  // behind those that are not against the direction, yet ahead of those that are, because
  // `against` is compared first.
  if (found == tables.requests_by_range.end()) return {false, INT32_MAX, false};
  const Date first = found->second.first_day;
  // Counting the years as 12 months each makes December 2024 seen from January 2025 -12 + 11 = -1,
  // so the turn of the year needs no special case.
  const int diff = (static_cast<int>(first.year()) - static_cast<int>(anchor_date.year())) * 12 +
                   (static_cast<int>(static_cast<unsigned>(first.month())) -
                    static_cast<int>(static_cast<unsigned>(anchor_date.month())));
  WindowPriorityKey key;
  // Direction 0 sets `against` for no window: distance decides alone, and of two equally distant
  // months the later one comes first, since `before` = false sorts lower.
  key.against = direction >= 1 ? diff < 0 : (direction != 0 && diff > 0);
  key.distance = diff < 0 ? -diff : diff;
  key.before = diff < 0;
  return key;
}

void order_windows_by_priority(std::vector<EventWindow>& windows, const WindowTables& tables,
                               Date anchor_date, std::int8_t direction) {
  std::vector<std::pair<WindowPriorityKey, EventWindow>> keyed;
  keyed.reserve(windows.size());
  for (auto& w : windows) {
    // The key is complete before the window is moved from: std::move is merely a cast, and the
    // pair is constructed after its arguments are evaluated.
    keyed.emplace_back(window_priority_key(w, tables, anchor_date, direction), std::move(w));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  windows.clear();
  for (auto& [key, w] : keyed) windows.push_back(std::move(w));
}

void fill_window_calendar_ids(EventWindow& window, const WindowTables& tables) {
  if (!window.calendar_ids.empty()) return;
  // The set sorts the ids and removes duplicates, as several indexes may name the same calendar.
  // Indexes without a request are passed over, so the list can stay empty.
  std::set<std::string> ids;
  for (auto index : window.request_indexes) {
    auto found = tables.requests_by_index.find(index);
    if (found != tables.requests_by_index.end()) ids.insert(found->second.calendar_id);
  }
  window.calendar_ids.assign(ids.begin(), ids.end());
}

bool window_is_current(const EventWindow& window) {
  const std::string_view status = qim::trim_unicode_space(window.status);
  return status.empty() || equals_ignore_ascii_case(status, "current");
}

// Appends each page to `window` and writes the cursor, status and has_more back to it. An error in
// a later page leaves the earlier pages' rows in place, so after a failure the window is
// incomplete.
qim::Result<void> page_window(const HorlaneClient& client, EventWindow& window) {
  if (window.calendar_ids.empty()) return {};
  std::string cursor = window.page_cursor;
  std::string cursor_key = window.page_key;
  std::set<std::pair<std::string, std::string>> used;
  const Rows calendars = single_column_rows(window.calendar_ids);
  // The service's own page size is kept between 1 and 300: 0 is sent as 1 and 500 as 300.
  const std::uint64_t page_size = std::clamp<std::uint64_t>(window.page_size, 1, 300);
  // Each page brings a new status. If it stops being current midway, the loop ends without an
  // error, possibly with has_more still set, so the caller has to check window_is_current again
  // before it treats the rows as complete.
  while (window.has_more && window_is_current(window)) {
    if (cursor.empty() || cursor_key.empty()) return qim::fail(std::string(kEmptyPageCursor));
    // A cursor pair seen before would fetch the same pages again without end.
    if (!used.emplace(cursor, cursor_key).second) return qim::fail(std::string(kRepeatedPageCursor));
    auto reply = horlane_call(client, "HAPI_ListEventsUnified",
                              {decimal(window.start_ms), decimal(window.end_ms), decimal(page_size),
                               cursor, cursor_key},
                              calendars, {});
    if (!reply) return tl::unexpected(reply.error());
    auto rows = join_unified_event_rows(*reply);
    if (!rows) return tl::unexpected(rows.error());
    for (auto& row : *rows) window.rows.push_back(std::move(row));
    window.has_more = text_at(reply->p3, 1) == "1";
    cursor = text_at(reply->p3, 2);
    cursor_key = text_at(reply->p3, 3);
    window.page_cursor = cursor;
    window.page_key = cursor_key;
    window.status = text_at(reply->p3, 8);
  }
  return {};
}

std::optional<WindowCoverage> window_coverage(const EventWindow& window, const WindowTables& tables) {
  WindowCoverage coverage;
  for (auto index : window.request_indexes) {
    auto found = tables.requests_by_index.find(index);
    if (found != tables.requests_by_index.end()) coverage.requests.push_back(found->second);
  }
  const EventWindowRequest* range_source = nullptr;
  if (!coverage.requests.empty()) {
    // The first request found gives the days for the whole window. The lookup by range serves
    // windows whose indexes matched nothing; it leaves `requests` empty and supplies the days
    // alone.
    range_source = &coverage.requests.front();
  } else if (auto found = tables.requests_by_range.find({window.start_ms, window.end_ms});
             found != tables.requests_by_range.end()) {
    range_source = &found->second;
  }
  if (!range_source) return std::nullopt;
  coverage.first_day = range_source->first_day;
  coverage.end_day = range_source->end_day;
  return coverage;
}

// Collects all pages in a local vector and returns it after the last one. Any failure discards the
// pages read so far, so the caller never gets part of a projection.
qim::Result<std::vector<EventRow>> project_window(const HorlaneClient& client,
                                                  const EventWindow& window,
                                                  const std::vector<EventWindowRequest>& requests,
                                                  const std::vector<std::string>& projection_scope) {
  Rows calendars;
  calendars.reserve(requests.size());
  for (const auto& r : requests) calendars.push_back({r.calendar_id});
  Rows scope;
  // Blank scope texts are left out; if none remain, an empty scope table is sent.
  for (const auto& text : projection_scope) {
    if (!is_blank(text)) scope.push_back({text});
  }

  std::vector<EventRow> result;
  std::string cursor;
  std::string cursor_key;
  std::set<std::pair<std::string, std::string>> used;
  while (true) {
    auto reply = horlane_call(client, "HAPI_ProjectEventsUnified",
                              {decimal(window.start_ms), decimal(window.end_ms), "300", cursor,
                               cursor_key},
                              calendars, {scope});
    if (!reply) return tl::unexpected(reply.error());
    const Texts& p3 = reply->p3;
    // Checked on each page and before its rows are joined: a status other than "current" means the
    // projection is not ready, and the error text asks for a retry. A short or empty status field
    // counts as current.
    if (p3.size() >= 9 && !p3[8].empty() && !equals_ignore_ascii_case(p3[8], "current")) {
      return qim::fail(std::string(kProjectionPending));
    }
    auto rows = join_unified_event_rows(*reply);
    if (!rows) return tl::unexpected(rows.error());
    for (auto& row : *rows) result.push_back(std::move(row));
    // The first call goes out with empty cursors; from here on both parts are required, because an
    // empty pair would start again at the first page.
    if (text_at(p3, 1) != "1") return result;
    cursor = text_at(p3, 2);
    cursor_key = text_at(p3, 3);
    if (cursor.empty() || cursor_key.empty()) return qim::fail(std::string(kEmptyProjectionCursor));
    if (!used.emplace(cursor, cursor_key).second) {
      return qim::fail(std::string(kRepeatedProjectionCursor));
    }
  }
}

// Notes nothing without a token. When the coverage was found by range alone it has no requests, so
// the tables stay unchanged although the result is true.
bool note_applied_window(const EventWindow& window, const WindowCoverage& coverage,
                         WindowTables& tables) {
  if (is_blank(window.sync_token)) return false;
  for (const auto& r : coverage.requests) {
    tables.tokens[{r.calendar_id, {r.start_ms, r.end_ms}}] = window.sync_token;
    tables.groups[{r.start_ms, r.end_ms}].insert(r.calendar_id);
  }
  return true;
}

// The epoch day itself gives 0 + 719163 = 719163.
std::int64_t day_number(Date date) {
  // 0001-01-01 is 719162 days before 1970-01-01.
  return std::chrono::sys_days(date).time_since_epoch().count() + 719163;
}

// Goes through the groups range by range, and a range yields either records for its calendars with
// tokens or nothing at all. Ids and ranges are matched exactly.
std::vector<CurrentWindowRecord> current_window_records(const WindowTables& tables) {
  std::vector<CurrentWindowRecord> records;
  for (const auto& [range, ids] : tables.groups) {
    // One calendar outside the requested set drops the whole range, its requested calendars
    // included.
    const bool all_requested = std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
      return tables.requested_ids.count(id) > 0;
    });
    if (!all_requested) continue;
    auto request = tables.requests_by_range.find(range);
    if (request == tables.requests_by_range.end()) continue;
    const EventWindowRequest& r = request->second;
    const std::int64_t first = day_number(r.first_day);
    std::int64_t last = first;
    // The end day is exclusive, hence the minus one: January 1970 has the end day 1970-02-01,
    // number 719194, so the record runs from 719163 to 719193, 31 days. The maximum keeps the last
    // day from falling before the first, and an invalid end day leaves a single day.
    if (r.end_day.ok()) last = std::max(first, day_number(r.end_day) - 1);
    for (const auto& id : ids) {
      auto token = tables.tokens.find({id, range});
      if (token == tables.tokens.end() || is_blank(token->second)) continue;
      records.push_back({id, token->second, first, last, r.first_day, r.end_day});
    }
  }
  return records;
}

}  // namespace qim_app_shared::core::horlane
