/*
 * Finds the one occurrence of a successor series whose original start equals the wanted one.
 * `find_successor_occurrence` pages through Google's instances list and lets `same_start` judge
 * each item instead of relying on the query's filter alone. It reads on after a match, because a
 * second match on a later page makes the result ambiguous and is an error.
 */
#include "external_calendars/google_series/successor_occurrence.h"

#include <optional>
#include <set>

#include "external_calendars/date_text.h"
#include "external_calendars/google_series/series_markers.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

using nlohmann::json;

// All-day starts compare as text, timed ones as instants, so "2024-01-09T11:00:00+01:00" equals
// "2024-01-09T10:00:00Z". A date against a time is unequal, while an unreadable time is an error.
qim::Result<bool> same_start(const json& occurrence_start, const json& wanted) {
  const json a_date = member_or_null(occurrence_start, "date"), b_date = member_or_null(wanted, "date");
  if (a_date.is_string() && b_date.is_string()) return a_date == b_date;
  const json a = member_or_null(occurrence_start, "dateTime"), b = member_or_null(wanted, "dateTime");
  if (!a.is_string() || !b.is_string()) return false;
  auto ta = parse_rfc3339(a.get<std::string>());
  if (!ta) return tl::unexpected(ta.error());
  auto tb = parse_rfc3339(b.get<std::string>());
  if (!tb) return tl::unexpected(tb.error());
  return *ta == *tb;
}

}  // namespace

SeriesResult<json> find_successor_occurrence(const GoogleSeriesTransport& transport, const std::string& successor_id,
                                             const std::string& wanted_start, const json& original_start) {
  std::optional<json> match;
  std::set<std::string> followed;
  std::optional<std::string> token;
  for (;;) {
    // Deleted occurrences are requested too, so the caller can report a cancelled one as such and
    // not as a missing slot.
    QueryPairs query{{"originalStart", wanted_start}, {"showDeleted", "true"}, {"maxResults", "2500"}};
    if (token) query.emplace_back("pageToken", *token);
    auto page = get_page(transport, with_query(event_url(transport.events_url, successor_id) + "/instances", query));
    if (!page) return tl::unexpected(page.error());
    const json items = member_or_null(*page, "items");
    if (!items.is_array()) return error_from_string("Google instances response is invalid");
    for (const auto& item : items) {
      if (!item.is_object() || !string_member_is(item, "recurringEventId", successor_id)) continue;
      auto same = same_start(member_or_null(item, "originalStartTime"), original_start);
      if (!same) return series_error(same.error());
      if (!*same) continue;
      if (match) return error_from_string("Google returned duplicate original recurrence slots");
      match = item;
    }
    const json next = member_or_null(*page, "nextPageToken");
    if (!next.is_string() || next.get_ref<const std::string&>().empty()) break;
    // A token seen before would loop forever. Up to 128 tokens are followed, so at most 129 pages
    // are read.
    if (followed.size() >= 128 || !followed.insert(next.get<std::string>()).second)
      return error_from_string("Google repeated or exceeded the occurrence page limit");
    token = next.get<std::string>();
  }
  if (!match) return error_from_string("Google successor has no matching recurrence slot");
  return std::move(*match);
}

}  // namespace qim_app_shared::external_calendars::google_series
