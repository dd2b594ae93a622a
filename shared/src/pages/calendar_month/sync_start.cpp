#include "pages/calendar_month/sync_start.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "core/horlane/client.h"
#include "core/kdSockets/runtime_services.h"
#include "core/horlane/listing.h"
#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/sync_cursor.h"
#include "texts/text_ids.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim::vantrel_widgets::vantrel_calendar_db;
namespace calendar_column = db::calendar_column;
namespace horlane = core::horlane;
using namespace std::chrono;

namespace {

constexpr std::size_t kPageSize = 300;
// A service that keeps answering "more" must not hold the page's loads for ever.
constexpr std::size_t kMaxPages = 1000;

std::string lower_trimmed(std::string_view text) { return horlane::ascii_lower(db::trim_text(text)); }

const std::string& column(const TextRow& row, std::size_t i) { return horlane::text_at(row, i); }

bool is_decimal_integer(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::vector<TextRow> sync_calendar_descriptors(const std::vector<TextRow>& calendar_rows) {
  std::vector<TextRow> out;
  for (const auto& row : calendar_rows) {
    if (row.empty()) continue;
    const std::string id(db::trim_text(row[calendar_column::id]));
    if (id.empty()) continue;
    if (row.size() > calendar_column::sync_number &&
        is_decimal_integer(db::trim_text(row[calendar_column::sync_number]))) {
      out.push_back({id, row[calendar_column::role], row[calendar_column::sharing_label],
                     row[calendar_column::patch_key], row[calendar_column::sync_number]});
    } else {
      out.push_back({id});
    }
  }
  return out;
}

void start_sync(CalendarContext& context, const horlane::SessionCredentials& session) {
  if (context.window_slot->in_flight() || context.window_slot->is_loaded()) return;
  if (context.sync_slot->in_flight() || context.sync_slot->is_loaded()) return;
  if (!context.sync_requested->get()) return;
  const UtcTime now = context.now();
  if (auto until = context.sync_not_before->get(); until && *until > now) return;
  const std::string token = current_sync_token(context);
  if (db::trim_text(token).empty()) return;
  if (auto asked = context.sync_requested_at->get(); asked && now - *asked < milliseconds(200)) return;
  if (auto started = context.last_sync_start->get(); started && now - *started < seconds(1)) return;
  context.last_sync_start->set(now);
  SyncRequest request{session, token, sync_calendar_descriptors(context.store.calendar_rows())};
  // The start answers the request: a wanted sync goes before a reload, so a
  // request left standing would hold every reload of the page back.
  context.sync_requested->set(false);
  context.sync_requested_at->set(std::nullopt);
  if (auto started = start_sync_task(context.sync_slot, languages::ui_text(texts::program::syncing_horlane),
                                     std::move(request));
      !started) {
    handle_sync_failure(context, started.error().message);
  }
}

client_task::TaskResult<SyncOutcome> sync_task(const SyncRequest& request) {
  const horlane::HorlaneClient client = horlane::horlane_client(request.session);
  SyncOutcome out;
  out.start_token = request.token;
  std::string token = request.token;
  std::set<std::string> tokens_sent;
  std::set<std::string> removed;
  std::set<std::string> event_calendars;
  bool calendars_changed = false;
  bool zone_changed = false;
  for (std::size_t page = 0;; ++page) {
    if (page == kMaxPages) return tl::unexpected(std::string("HAPI_SyncHorlane did not finish within 1000 pages"));
    const std::string sent(db::trim_text(token));
    if (!tokens_sent.insert(sent).second) {
      return tl::unexpected("HAPI_SyncHorlane returned the sync token " + sent + " again");
    }
    auto reply = horlane::horlane_call(client, "HAPI_SyncHorlane", {sent, std::to_string(kPageSize), "1"},
                                       request.calendars, {});
    if (!reply) return tl::unexpected(reply.error().message);
    const std::string status = lower_trimmed(column(reply->p3, 0));
    const std::string& next = column(reply->p3, 1);
    const bool has_more = column(reply->p3, 4) == "1";
    if (status == "server_behind") {
      out.server_behind = true;
      break;
    }
    if (status == "resync_required") out.resync_required = out.reload_needed = true;
    if (status == "scope_changed") calendars_changed = out.reload_needed = true;
    if (!db::trim_text(next).empty()) token = next;
    if (reply->p5.size() > 1 && !reply->p5[1].empty()) out.calendar_rows = reply->p5[1];
    if (!reply->p5.empty()) {
      for (const auto& row : reply->p5[0]) {
        calendars_changed = out.reload_needed = true;
        const std::string id(db::trim_text(column(row, 1)));
        if (lower_trimmed(column(row, 0)) == "calendar_scope_removed" && !id.empty()) removed.insert(id);
      }
    }
    for (const auto& row : reply->p4) {
      const std::string entity = lower_trimmed(column(row, 3));
      const std::string change = lower_trimmed(column(row, 4));
      if (entity == "working_timezone") zone_changed = true;
      if (change == "calendar_delete") {
        const std::string id(db::trim_text(column(row, 2)));
        if (!id.empty()) removed.insert(id);
      }
      if (entity == "calendar" && (change == "calendar_upsert" || change == "calendar_delete")) {
        calendars_changed = true;
      }
      if (entity.find("event") != std::string::npos) {
        const std::string id(db::trim_text(column(row, 2)));
        if (!id.empty()) event_calendars.insert(id);
      }
      out.reload_needed = true;
    }
    if (!has_more || out.resync_required) break;
    if (db::trim_text(next).empty()) {
      return tl::unexpected(std::string("HAPI_SyncHorlane returned has_more without a next sync token"));
    }
  }
  out.removed_calendar_ids.assign(removed.begin(), removed.end());
  out.changed_calendar_ids.assign(event_calendars.begin(), event_calendars.end());
  if (!out.resync_required && !calendars_changed) out.calendar_rows.clear();
  if (zone_changed && !out.server_behind) {
    auto zone = horlane::horlane_get_working_time_zone(client);
    if (!zone) return tl::unexpected(zone.error().message);
    out.working_zone = std::move(*zone);
  }
  out.next_token = token;
  return out;
}

qim::Result<void> start_sync_task(std::shared_ptr<SyncSlot> slot, std::string status, SyncRequest request) {
  auto generation = slot->start(std::move(status));
  if (!generation) return tl::unexpected(generation.error());
  core::kd_sockets::spawn_task([slot, g = *generation, request = std::move(request)] {
    slot->finish(g, sync_task(request));
  });
  return {};
}

}  // namespace qim_app_shared::pages::calendar_month
