/*
 * Fetches the master by id, then pages through the listing for its iCalUID and keeps the items
 * that belong to the series. The master's etag from the first fetch is compared with its copy in
 * the listing, so a change in between fails the read instead of mixing two states.
 */
#include "external_calendars/google_series/series_reader.h"

#include <set>

#include "external_calendars/google_series/series_markers.h"

namespace qim_app_shared::external_calendars::google_series {

using nlohmann::json;

SeriesResult<std::vector<json>> read_google_series(const GoogleSeriesTransport& transport,
                                                   const std::string& master_id) {
  auto master = get_event(transport, master_id);
  if (!master) return tl::unexpected(master.error());
  if (!*master || is_cancelled(**master)) return error_from_string("The Google series was deleted");
  auto uid = required_string_member(**master, "iCalUID");
  if (!uid) return series_error(uid.error());

  std::vector<json> kept;
  std::set<std::string> ids, tokens;
  std::optional<std::string> token;
  for (;;) {
    // singleEvents=false lists masters and exceptions rather than every occurrence. The same
    // filters go out with each page, and only the token changes.
    QueryPairs query{{"iCalUID", *uid}, {"singleEvents", "false"}, {"showDeleted", "true"}, {"maxResults", "2500"}};
    if (token) query.emplace_back("pageToken", *token);
    auto page = get_page(transport, with_query(transport.events_url, query));
    if (!page) return tl::unexpected(page.error());
    if (page->is_object() && page->contains("items")) {
      const json& items = (*page)["items"];
      if (!items.is_array()) return error_from_string("Google series response is invalid");
      for (const auto& item : items) {
        if (!item.is_object() ||
            !(string_member_is(item, "id", master_id) || string_member_is(item, "recurringEventId", master_id)))
          continue;
        auto id = required_string_member(item, "id");
        if (!id) return series_error(id.error());
        if (!ids.insert(*id).second) return error_from_string("Google repeated a series record; reopen the editor");
        // Tested before the push: the 1,001st event is still kept and the 1,002nd fails.
        if (kept.size() >= 1'001) return error_from_string("Too many Google overrides for one series split");
        kept.push_back(item);
      }
    }
    const json next = member_or_null(*page, "nextPageToken");
    if (!next.is_string() || next.get_ref<const std::string&>().empty()) break;
    // Up to 128 distinct tokens are followed, which with the first page makes 129 pages. A token
    // seen before would otherwise loop without end.
    if (tokens.size() > 127 || !tokens.insert(next.get<std::string>()).second)
      return error_from_string("Google repeated or exceeded the series page limit");
    token = next.get<std::string>();
  }

  for (const auto& item : kept) {
    if (!string_member_is(item, "id", master_id)) continue;
    // A changed etag or a cancelled master leaves the loop for the error below, which also covers
    // a listing without the master.
    if (member_or_null(item, "etag") != member_or_null(**master, "etag") || is_cancelled(item)) break;
    return kept;
  }
  return error_from_string("The Google series changed while reading its occurrences; reopen it");
}

}  // namespace qim_app_shared::external_calendars::google_series
