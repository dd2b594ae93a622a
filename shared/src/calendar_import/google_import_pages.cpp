/*
 * Walks a calendar's event listing page by page, following each reply's next-page token until a
 * page has none, and collects the parsed items in arrival order. Page count, item count and
 * repeated tokens are all bounded, so a listing that never ends still stops. An error on a later
 * page discards the items already read.
 */
#include "calendar_import/google_import_pages.h"

#include "calendar_import/google_import_http.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "calendar_import/import_job.h"
#include "core/kdSockets/outside_json.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_settings.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::calendar_import {

namespace google = external_calendars::google;

namespace {

constexpr const char* kLog = "qim_app_shared::calendar_import";

}  // namespace

qim::Result<std::vector<nlohmann::json>> read_google_import_items(const google::GoogleAccess& access,
                                                                  const std::string& calendar_id) {
  auto endpoints = google::google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());
  // The id is one path segment: a space is "%20" there ("+" would name
  // another calendar).
  auto segment = google::path_segment(calendar_id, "Google source calendar is no longer readable");
  if (!segment) return tl::unexpected(segment.error());
  const std::string base = endpoints->calendar_api + "/calendars/" + *segment + "/events?" +
                           google::form_body({{"singleEvents", "false"}, {"showDeleted", "true"}, {"maxResults", "2500"}});
  std::vector<nlohmann::json> items;
  std::unordered_set<std::string> seen_tokens;
  std::string token;
  for (int page_number = 1;; ++page_number) {
    if (page_number > google::kMaxListingPages) return qim::fail("Google Calendar returned invalid data");
    // The token is form-encoded because it is opaque text that may hold characters with a meaning
    // in a query; the other parameters stay the same on each page.
    const std::string url = token.empty() ? base : base + "&" + google::form_body({{"pageToken", token}});
    auto reply = import_page_get(url, access.access_token);
    if (!reply) return tl::unexpected(reply.error());
    auto page = google::read_google_events_page(*reply);
    if (!page) return tl::unexpected(page.error());
    // Comparing with the room left cannot wrap, since items never grows past the limit: with
    // 99,000 held, a page of 1,000 is accepted and one of 1,001 is refused before any of it is
    // added.
    if (page->items.size() > kMaxImportItems - items.size()) {
      qim::log::warn(kLog, "Google import refused: the calendar lists more than " + std::to_string(kMaxImportItems) +
                               " items");
      return qim::fail(languages::ui_text(texts::calendar_import::this_calendar_has_more));
    }
    for (const auto& text : page->items) {
      // The page reader has checked the JSON; a wrong type inside an item
      // reads as absent later on.
      items.push_back(core::kd_sockets::parse_outside_json(text));
    }
    if (page->next_page_token.empty()) return items;
    // Remembering all tokens, not just the last, also catches longer loops such as A, B, A. The
    // set gets its own copy, so the token can be moved afterwards.
    if (!seen_tokens.insert(page->next_page_token).second) return qim::fail("Google repeated an import page token");
    token = std::move(page->next_page_token);
  }
}

}  // namespace qim_app_shared::calendar_import
