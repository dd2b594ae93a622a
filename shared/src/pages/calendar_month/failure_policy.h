#pragma once
// How the month page reacts to a failed window load or sync: authorisation
// failures are never retried; anything else waits longer after each
// consecutive failure (much longer when the service limits the request
// rate), and the ninth consecutive failure gives up.

#include <cstdint>
#include <string_view>

namespace qim_app_shared::pages::calendar_month {

struct CalendarContext;

/// Consecutive failures retried before a load or sync gives up.
inline constexpr std::uint32_t kMaxRetries = 8;

/// False for authorisation failures (matched without regard to letter case).
bool is_retryable_failure(std::string_view text);
/// The wait before the next try, `attempt` failures having gone before.
std::uint64_t retry_delay_ms(std::string_view text, std::uint32_t attempt);

/// Sets or clears the reload request; a set request is stamped now.
void month_reload_clear(CalendarContext& context, bool requested);
/// Asks for a window reload; a direction of -1 or 1 becomes the slide
/// direction of the next load. Stamps the request
/// when it has no stamp (quick month changes fold into one load) and starts
/// the failure count afresh.
void calendar_view_request_reload(CalendarContext& context, std::int8_t direction);
/// Asks for a reload that fetches `calendar_id`'s events again even when its
/// windows were loaded moments ago: its events changed behind the page's back
/// (an import wrote into it), so a fresh window no longer shows them all.
void calendar_view_reload_calendar(CalendarContext& context, std::string_view calendar_id);
/// A failed or refused window load.
void month_load_failure_backoff(CalendarContext& context, std::string_view text);
/// A window that came back not final or not covering the page: retry after
/// 3 s doubling per failure, at most 60 s.
void month_retry_backoff(CalendarContext& context);
/// A failed incremental sync (or one the service was behind for).
void handle_sync_failure(CalendarContext& context, std::string_view text);
/// Remembers a locally changed event (newest last, at most 64) and counts it.
void record_changed_event_id(CalendarContext& context, std::string_view event_id);

}  // namespace qim_app_shared::pages::calendar_month
