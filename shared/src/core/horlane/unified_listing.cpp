/*
 * Pages through HAPI_ListEventsUnified and gathers the decoded events. The rows of a reply are
 * joined with that reply's own templates, read as events and appended, and its two cursors go into
 * the next request. Events are handed back only after a page that reports no more, so a failure on
 * a later page drops those already gathered.
 */
#include "core/horlane/unified_listing.h"

#include <algorithm>
#include <set>
#include <utility>

namespace qim_app_shared::core::horlane {
namespace {

bool is_ascii_blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos; }

bool current_or_empty(const std::string& status) {
  if (status.empty()) return true;
  std::string lower = status;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
  return lower == "current";
}

}  // namespace

qim::Result<std::vector<Event>> list_unified_events(const HorlaneClient& client,
                                                    const std::vector<std::string>& calendar_ids,
                                                    std::int64_t start_ms, std::int64_t end_ms,
                                                    const std::function<bool()>& cancelled) {
  Rows p4;
  for (const auto& id : calendar_ids)
    if (!is_ascii_blank(id)) p4.push_back({id});
  std::vector<Event> events;
  // With no calendar row left, no request is made and `cancelled` is not asked.
  if (p4.empty()) return events;
  std::string cursor_one, cursor_two, status;
  std::set<std::pair<std::string, std::string>> seen;
  while (true) {
    // Asked before each request, the first included; this loop does not interrupt a call under
    // way.
    if (cancelled()) return qim::fail("cancelled");
    Texts p3{std::to_string(start_ms), std::to_string(end_ms), "300", cursor_one, cursor_two};
    auto reply = horlane_call(client, "HAPI_ListEventsUnified", std::move(p3), p4, {});
    if (!reply) return tl::unexpected(reply.error());
    auto joined = join_unified_event_rows(*reply);
    if (!joined) return tl::unexpected(joined.error());
    for (auto& row : *joined) events.push_back(decode_event(std::move(row)));
    const auto& fields = reply->p3;
    const bool more = text_at(fields, 1) == "1";
    cursor_one = text_at(fields, 2);
    cursor_two = text_at(fields, 3);
    if (current_or_empty(status)) status = text_at(fields, 8);
    // Checked before `more`, so even a last page fails the listing when its projection is not
    // current.
    if (!current_or_empty(status)) return qim::fail("Horlane event projection is pending");
    if (!more) return events;
    if (cursor_one.empty() || cursor_two.empty()) return qim::fail("ListEventsUnified returned has_more=1 with empty cursor");
    // A pair seen before could send the loop round the same pages without end. One cursor alone
    // may repeat: (a, x) then (a, y) goes on, a second (a, x) fails.
    if (!seen.emplace(cursor_one, cursor_two).second) return qim::fail("ListEventsUnified repeated a page cursor");
  }
}

}  // namespace qim_app_shared::core::horlane
