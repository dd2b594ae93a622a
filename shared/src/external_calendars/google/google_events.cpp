/*
 * Reads a calendar's events in a time window, page by page, into the application's own records.
 * google_read_events requests each page, read_listing_page cuts its body into the raw text of
 * single items, and read_google_event turns each text into an event, a skip or an error. An item
 * with unusable content is noted and left out, while a failed request or a malformed page fails
 * the whole listing. Page tokens carry the loop from one request to the next until a page comes
 * without one.
 */
#include "external_calendars/google/google_events.h"

#include <set>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "base/unicode_space.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/outside_json.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/local_id.h"

namespace qim_app_shared::external_calendars::google {
namespace {

using core::kd_sockets::JsonReader;
using nlohmann::json;

constexpr const char* kLog = "qim_app_shared::external_calendars::google";

// A missing member, a member of another type and a parent that is not an object all give the same
// empty result, so callers need no type checks of their own.
std::optional<std::string> string_member(const json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto found = object.find(name);
  if (found == object.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

// Items are kept as text instead of being converted here, which lets the caller reject one event
// without losing its page. For "items": [ {"id":"a"}, {"id":"b"} ] the page holds two texts,
// {"id":"a"} and {"id":"b"}. Broken JSON inside an item still fails the page, because the reader
// cannot find where the item ends.
qim::Result<GoogleEventsPage> read_listing_page(std::string_view body) {
  JsonReader reader(body);
  if (auto r = reader.begin_object(); !r) return tl::unexpected(r.error());
  GoogleEventsPage page;
  bool items_seen = false;
  bool token_seen = false;
  while (true) {
    auto key = reader.next_key();
    if (!key) return tl::unexpected(key.error());
    if (!*key) break;
    if (**key == "items") {
      if (items_seen) return qim::fail("duplicate field `items`");
      items_seen = true;
      if (auto r = reader.begin_array(); !r) return tl::unexpected(r.error());
      while (true) {
        auto more = reader.next_element();
        if (!more) return tl::unexpected(more.error());
        if (!*more) break;
        // Tested before the next item is stored, so exactly kMaxPageItems items pass and one more
        // fails.
        if (page.items.size() == kMaxPageItems) {
          return qim::fail("more than " + std::to_string(kMaxPageItems) + " items on one page");
        }
        qim::ignore_result(reader.peek());  // skip white space so the item's text starts at its first byte
        const std::size_t from = reader.position();
        if (auto r = reader.skip_value(); !r) return tl::unexpected(r.error());
        page.items.emplace_back(reader.text().substr(from, reader.position() - from));
      }
    } else if (**key == "nextPageToken") {
      if (token_seen) return qim::fail("duplicate field `nextPageToken`");
      token_seen = true;
      auto kind = reader.peek();
      if (!kind) return tl::unexpected(kind.error());
      // A null token leaves next_page_token empty, just as an absent one does, and so marks the
      // last page.
      if (*kind == JsonReader::Kind::Null) {
        // peek has just seen the null.
        qim::ignore_result(reader.read_null());
      } else {
        auto token = reader.read_string();
        if (!token) return tl::unexpected(token.error());
        page.next_page_token = std::move(*token);
      }
    } else if (auto r = reader.skip_value(); !r) {
      return tl::unexpected(r.error());
    }
  }
  if (auto r = reader.expect_end(); !r) return tl::unexpected(r.error());
  return page;
}

qim::Result<ReadEvent> read_google_event(std::string_view account, std::string_view calendar,
                                         std::string_view event_json) {
  const json event = core::kd_sockets::parse_outside_json(event_json);
  // Checked first because Google may send a cancelled event without start and end; the tests below
  // would report it as unreadable.
  if (string_member(event, "status") == "cancelled") return ReadEvent{SkippedEvent{}};
  // This also turns away JSON that is not an object, so the member lookups below work on an
  // object.
  const auto remote = string_member(event, "id");
  if (!remote || remote->empty()) return qim::fail("Google event has no ID");
  // Indexing a const object with a missing key is undefined in this JSON library, so both members
  // must be proven present before they are read.
  if (!event.contains("start")) return qim::fail("Google event has no start");
  if (!event.contains("end")) return qim::fail("Google event has no end");
  const json& start = event["start"];
  const json& end = event["end"];
  ExternalEvent out;
  const auto start_date = string_member(start, "date");
  const auto end_date = string_member(end, "date");
  // Both dates are needed for an all-day event. With only one, the event is read as timed and
  // fails if a dateTime is missing.
  if (start_date && end_date) {
    auto first = parse_date_text(*start_date);
    if (!first) return tl::unexpected(first.error());
    auto after = parse_date_text(*end_date);
    if (!after) return tl::unexpected(after.error());
    // Google's end date is the day after the last one: an event on 5 March alone has the dates
    // 2024-03-05 and 2024-03-06. Both are passed on unshifted.
    out.time = AllDayTimes{*first, *after};
  } else {
    const auto start_time = string_member(start, "dateTime");
    if (!start_time) return qim::fail("Google timed event has no start time");
    const auto end_time = string_member(end, "dateTime");
    if (!end_time) return qim::fail("Google timed event has no end time");
    auto from = parse_rfc3339(*start_time);
    if (!from) return tl::unexpected(from.error());
    auto to = parse_rfc3339(*end_time);
    if (!to) return tl::unexpected(to.error());
    // The zone is taken from the start alone and is empty when Google names none.
    out.time = TimedTimes{*from, *to, string_member(start, "timeZone").value_or("")};
  }
  std::string remote_key(calendar);
  // The zero byte keeps the two parts apart. Without it, calendar "ab" with event "c" and calendar
  // "a" with event "bc" would share one key and so one local id.
  remote_key.push_back('\0');
  remote_key += *remote;
  out.id = external_local_id(ExternalKind::Google, "event", account, remote_key);
  out.calendar_id = external_local_id(ExternalKind::Google, "calendar", account, calendar);
  out.remote_id = *remote;
  out.title = string_member(event, "summary").value_or("Untitled event");
  out.description = string_member(event, "description").value_or("");
  out.location = string_member(event, "location").value_or("");
  out.source_json = event.dump();  // compact, members in byte order
  return ReadEvent{std::move(out)};
}

qim::Result<GoogleEventsPage> read_google_events_page(const core::kd_sockets::HttpResponse& response) {
  if (response.status >= 200 && response.status <= 299) {
    auto page = read_listing_page(response.body);
    // The reader's own error becomes the detail, under a message fit for the user.
    if (!page) return qim::fail("Google Calendar returned invalid data", std::nullopt, page.error().message);
    return page;
  }
  if (response.status == 401) return qim::fail("Google Calendar access expired; reconnect this account");
  return tl::unexpected(google_status_error(response));
}

namespace {

// What names an unreadable item: its id when it has one Google gave it,
// else its whole text.
std::string unreadable_key(std::string_view item) {
  const json event = core::kd_sockets::parse_outside_json(item);
  // The prefixes keep an id from ever matching the raw text of an item that has none.
  if (auto id = string_member(event, "id"); id && !id->empty()) return "id:" + *id;
  return "text:" + std::string(item);
}

}  // namespace

qim::Result<GoogleEventListing> google_read_events(const GoogleAccess& access, const std::string& calendar,
                                                   UtcTime start, UtcTime end) {
  // An empty window, with start equal to end, is refused as well as a reversed one.
  if (!(start < end) || qim::trim_unicode_space(calendar).empty()) {
    return qim::fail("Invalid Google Calendar event window");
  }
  auto endpoints = google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());
  auto segment = path_segment(calendar, "Invalid Google Calendar event window");
  if (!segment) return tl::unexpected(segment.error());
  // These parameters stay the same for each page, as Google requires when a page token is sent;
  // only the token is added. "singleEvents" makes Google return the occurrences of a recurring
  // event one by one.
  const std::string base = endpoints->calendar_api + "/calendars/" + *segment + "/events?" +
                           form_body({{"timeMin", utc_query_text(start)},
                                      {"timeMax", utc_query_text(end)},
                                      {"singleEvents", "true"},
                                      {"showDeleted", "false"},
                                      {"maxResults", std::to_string(kMaxPageItems)}});
  GoogleEventListing listing;
  std::set<std::string> seen_tokens;
  std::set<std::string> unreadable;
  std::string first_fault;
  std::string token;
  for (int page_number = 1;; ++page_number) {
    // Bounds the loop even if Google keeps sending new tokens. Reaching the limit is an error, so
    // a cut-off listing is not mistaken for a full one.
    if (page_number > kMaxListingPages) return qim::fail("Google Calendar returned invalid data");
    const std::string url = token.empty() ? base : base + "&" + form_body({{"pageToken", token}});
    auto reply = google_get(url, access.access_token, "Google events request failed");
    if (!reply) return tl::unexpected(reply.error());
    auto page = read_google_events_page(*reply);
    if (!page) return tl::unexpected(page.error());
    for (const auto& item : page->items) {
      auto read = read_google_event(access.account, calendar, item);
      if (!read) {
        // The set counts an item once even if it turns up on several pages, and the first fault is
        // kept for the log. With ids a, a, b: the first a is new and makes the size 1, so its
        // fault is stored; the second a is not inserted; b makes the size 2 and leaves the fault
        // alone.
        if (unreadable.insert(unreadable_key(item)).second && unreadable.size() == 1) first_fault = read.error().message;
        continue;
      }
      // A skipped event matches nothing here, so it is neither listed nor counted as unreadable.
      if (auto* event = std::get_if<ExternalEvent>(&*read)) listing.events.push_back(std::move(*event));
    }
    if (page->next_page_token.empty()) break;
    // A token seen before would lead back to a page already read and repeat its events.
    if (!seen_tokens.insert(page->next_page_token).second) return qim::fail("Google Calendar returned invalid data");
    token = std::move(page->next_page_token);
  }
  if (!unreadable.empty()) {
    qim::log::warn(kLog, "Google calendar listing left out " + std::to_string(unreadable.size()) +
                             (unreadable.size() == 1 ? " unreadable event" : " unreadable events") +
                             "; the first: " + first_fault);
  }
  // Copied from a set, so the keys come out sorted and without duplicates, not in Google's order.
  listing.unreadable.assign(unreadable.begin(), unreadable.end());
  return listing;
}

// Gives the events alone; a caller that must know which items were left out needs
// google_read_events, whose listing also names them.
qim::Result<std::vector<ExternalEvent>> google_list_events(const GoogleAccess& access, const std::string& calendar,
                                                           UtcTime start, UtcTime end) {
  auto listing = google_read_events(access, calendar, start, end);
  if (!listing) return tl::unexpected(listing.error());
  return std::move(listing->events);
}

}  // namespace qim_app_shared::external_calendars::google
