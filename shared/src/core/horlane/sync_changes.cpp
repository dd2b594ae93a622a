/*
 * Repeats one service call, each time with the newest token received, and folds the replies into
 * one outcome. Ids gather in sets, which gives the sorted, unique lists. Flags raised by a page
 * stay raised, and after the loop they decide whether the calendar table is kept and the zone is
 * read again. A failure returns at once and drops what earlier pages gathered.
 */
#include "core/horlane/sync_changes.h"

#include <set>

#include "base/unicode_space.h"
#include "core/horlane/listing.h"
#include "core/horlane/text.h"

namespace qim_app_shared::core::horlane {

namespace {

constexpr std::size_t kPageSize = 300;
// A service that keeps answering "more" must not hold the page's loads for ever.
constexpr std::size_t kMaxPages = 1000;

std::string lower_trimmed(std::string_view text) { return ascii_lower(qim::trim_unicode_space(text)); }

}  // namespace

qim::Result<SyncOutcome> sync_changes(const HorlaneClient& client, const std::string& start_token,
                                      const std::vector<Calendar>& held) {
  const std::vector<Texts> calendars = sync_calendar_descriptors(calendar_rows(held));
  SyncOutcome out;
  out.start_token = start_token;
  std::string token = start_token;
  std::set<std::string> tokens_sent;
  std::set<std::string> removed;
  std::set<std::string> event_calendars;
  bool calendars_changed = false;
  bool zone_changed = false;
  for (std::size_t page = 0;; ++page) {
    if (page == kMaxPages) return qim::fail("HAPI_SyncHorlane did not finish within 1000 pages");
    const std::string sent(qim::trim_unicode_space(token));
    // Tokens are compared as sent, trimmed, so one that differs only in outer spaces counts as a
    // repeat. The start token is in the set too.
    if (!tokens_sent.insert(sent).second) return qim::fail("HAPI_SyncHorlane returned the sync token " + sent + " again");
    auto reply = horlane_call(client, "HAPI_SyncHorlane", {sent, std::to_string(kPageSize), "1"}, calendars, {});
    if (!reply) return tl::unexpected(reply.error());
    const std::string status = lower_trimmed(text_at(reply->p3, 0));
    const std::string& next = text_at(reply->p3, 1);
    const bool has_more = text_at(reply->p3, 4) == "1";
    // Leaves before this reply's token, calendars or rows are read, so `next_token` stays at the
    // position reached by the pages before it.
    if (status == "server_behind") {
      out.server_behind = true;
      break;
    }
    if (status == "resync_required") out.resync_required = out.reload_needed = true;
    if (status == "scope_changed") calendars_changed = out.reload_needed = true;
    if (!is_blank(next)) token = next;
    if (reply->p5.size() > 1 && !reply->p5[1].empty()) out.calendars = decode_calendars(reply->p5[1]);
    if (!reply->p5.empty()) {
      for (const auto& row : reply->p5[0]) {
        calendars_changed = out.reload_needed = true;
        const std::string id(qim::trim_unicode_space(text_at(row, 1)));
        if (lower_trimmed(text_at(row, 0)) == "calendar_scope_removed" && !id.empty()) removed.insert(id);
      }
    }
    for (const auto& row : reply->p4) {
      const std::string entity = lower_trimmed(text_at(row, 3));
      const std::string change = lower_trimmed(text_at(row, 4));
      if (entity == "working_timezone") zone_changed = true;
      // A delete counts by its change alone, whatever the entity; only the entity "calendar" also
      // marks the calendars as changed below.
      if (change == "calendar_delete") {
        const std::string id(qim::trim_unicode_space(text_at(row, 2)));
        if (!id.empty()) removed.insert(id);
      }
      if (entity == "calendar" && (change == "calendar_upsert" || change == "calendar_delete")) {
        calendars_changed = true;
      }
      if (entity.find("event") != std::string::npos) {
        const std::string id(qim::trim_unicode_space(text_at(row, 2)));
        if (!id.empty()) event_calendars.insert(id);
      }
      out.reload_needed = true;
    }
    // A resync ends the paging even when more is offered. This comes before the blank-token check,
    // so a last page may omit its token.
    if (!has_more || out.resync_required) break;
    if (is_blank(next)) return qim::fail("HAPI_SyncHorlane returned has_more without a next sync token");
  }
  out.removed_calendar_ids.assign(removed.begin(), removed.end());
  out.changed_calendar_ids.assign(event_calendars.begin(), event_calendars.end());
  // A table can arrive with no calendar change reported; it is dropped here, so callers do not
  // take it for one.
  if (!out.resync_required && !calendars_changed) out.calendars.clear();
  if (zone_changed && !out.server_behind) {
    auto zone = horlane_get_working_time_zone(client);
    if (!zone) return tl::unexpected(zone.error());
    out.working_zone = std::move(*zone);
  }
  out.next_token = token;
  return out;
}

}  // namespace qim_app_shared::core::horlane
