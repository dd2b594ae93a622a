#pragma once
// The read side of Google's events list: every event of one calendar that
// overlaps a window, page after page, each turned into an ExternalEvent.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"
#include "external_calendars/external_event.h"
#include "external_calendars/google/google_tokens.h"

namespace qim_app_shared::external_calendars::google {

/// A listing that names more pages than this, or a page it already named,
/// is refused as invalid data instead of being followed for ever.
inline constexpr int kMaxListingPages = 1000;
/// Google answers at most this many items a page (the "maxResults" every
/// listing asks for); a page with more is refused as invalid data before
/// the excess is kept.
inline constexpr std::size_t kMaxPageItems = 2500;

struct GoogleEventsPage {
  std::vector<std::string> items;  // each item's JSON text
  std::string next_page_token;     // empty: no further page
};

struct SkippedEvent {};
using ReadEvent = std::variant<ExternalEvent, SkippedEvent>;

/// One event resource, or skipped when cancelled.
qim::Result<ReadEvent> read_google_event(std::string_view account, std::string_view calendar,
                                         std::string_view event_json);
qim::Result<GoogleEventsPage> read_google_events_page(const core::kd_sockets::HttpResponse& response);
/// What one listing read: the events in Google's order, and the events
/// Google holds that this client cannot read (a date beyond its range, a
/// missing start), left out and named by their id, else by their text, so
/// that listings of overlapping windows count each once.
struct GoogleEventListing {
  std::vector<ExternalEvent> events;
  std::vector<std::string> unreadable;
};
/// Every event of `calendar` overlapping [start, end); the unreadable ones
/// are left out, the rest of the calendar still shows.
qim::Result<GoogleEventListing> google_read_events(const GoogleAccess& access, const std::string& calendar,
                                                   UtcTime start, UtcTime end);
/// `google_read_events`' events alone, the unreadable ones counted in a warning.
qim::Result<std::vector<ExternalEvent>> google_list_events(const GoogleAccess& access, const std::string& calendar,
                                                           UtcTime start, UtcTime end);

/// Reads a listing page object: "items" (the raw texts of its elements) and
/// "nextPageToken"; a repeated member, a wrong type or more than
/// kMaxPageItems items fails.
qim::Result<GoogleEventsPage> read_listing_page(std::string_view body);

}  // namespace qim_app_shared::external_calendars::google
