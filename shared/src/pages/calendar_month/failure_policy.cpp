/*
 * Decides when the month page tries again after a load or sync went wrong. The failure's text is
 * sorted into final, rate limited or ordinary, and the count of earlier failures sets the wait.
 * The outcome is left in the context's cells as a request flag with a time; nothing here starts a
 * load itself. Window loads and syncs keep separate counts, so one kind does not use up the
 * other's tries.
 */
#include "pages/calendar_month/failure_policy.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/text.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

namespace {

bool contains_any(const std::string& text, std::initializer_list<std::string_view> needles) {
  return std::any_of(needles.begin(), needles.end(),
                     [&](std::string_view n) { return text.find(n) != std::string::npos; });
}

// Returns the count before the raise, which is what the delays are worked out from. At the maximum
// the count stays, since a wrap to zero would start the tries afresh.
std::uint32_t saturating_raise(qim::LockedCell<std::uint32_t>& cell) {
  const std::uint32_t before = cell.get();
  cell.set(before == std::numeric_limits<std::uint32_t>::max() ? before : before + 1);
  return before;
}

}  // namespace

// The text is lowered first, so the needles must be written in lower case: "HTTP 403 Forbidden" is
// found and gives false.
bool is_retryable_failure(std::string_view text) {
  return !contains_any(core::horlane::ascii_lower(text),
                       {"http 401", "http 403", "unauthorized", "not authenticated", "invalid auth"});
}

// Attempts 0, 1 and 2 wait 5, 10 and 20 s. Under a rate limit they wait 60, 120 and 240 s, and
// from attempt 4 on the 960 s are cut to 900 s.
std::uint64_t retry_delay_ms(std::string_view text, std::uint32_t attempt) {
  // A shift of 64 or more is undefined for a 64-bit value; up to 32 both products also fit without
  // overflow.
  const std::uint32_t shift = std::min<std::uint32_t>(attempt, 32);
  if (contains_any(core::horlane::ascii_lower(text), {"http 429", "rate limit", "too many requests"})) {
    return std::min<std::uint64_t>(60'000ULL << shift, 900'000);
  }
  return 5'000ULL << shift;
}

void month_reload_clear(CalendarContext& context, bool requested) {
  context.reload_requested->set(requested);
  context.reload_stamp->set(requested ? std::optional<UtcTime>(context.now()) : std::nullopt);
}

void calendar_view_request_reload(CalendarContext& context, std::int8_t direction) {
  if (direction != 0) context.slide_direction->set(direction);
  context.reload_requested->set(true);
  // An existing stamp is kept, including a later one set by a backoff.
  if (!context.reload_stamp->get()) context.reload_stamp->set(context.now());
  context.failure_count->set(0);
}

void calendar_view_reload_calendar(CalendarContext& context, std::string_view calendar_id) {
  context.store.mark_calendar_stale(calendar_id);
  calendar_view_request_reload(context, 0);
}

void month_load_failure_backoff(CalendarContext& context, std::string_view text) {
  if (!is_retryable_failure(text)) {
    month_reload_clear(context, false);
    return;
  }
  const std::uint32_t before = saturating_raise(*context.failure_count);
  // The count before is 0 for the first failure, so 0 to 7 are retried and the ninth failure, with
  // 8 before it, ends the tries.
  if (before >= kMaxRetries) {
    month_reload_clear(context, false);
    return;
  }
  context.reload_requested->set(true);
  context.reload_stamp->set(context.now() + std::chrono::milliseconds(retry_delay_ms(text, before)));
}

// Shares failure_count with the load failures but has no limit of its own: waits run 3, 6, 12, 24,
// 48 and then 60 s for as long as windows come back unfinished.
void month_retry_backoff(CalendarContext& context) {
  const std::uint32_t before = saturating_raise(*context.failure_count);
  const std::uint64_t delay = std::min<std::uint64_t>(3'000ULL << std::min<std::uint32_t>(before, 8), 60'000);
  context.reload_requested->set(true);
  context.reload_stamp->set(context.now() + std::chrono::milliseconds(delay));
}

void handle_sync_failure(CalendarContext& context, std::string_view text) {
  if (!is_retryable_failure(text)) {
    context.sync_requested->set(false);
    return;
  }
  const std::uint32_t before = saturating_raise(*context.sync_failure_count);
  if (before >= kMaxRetries) {
    context.sync_requested->set(false);
    context.sync_requested_at->set(std::nullopt);
    context.sync_not_before->set(std::nullopt);
    return;
  }
  const UtcTime now = context.now();
  // The wait sits in sync_not_before, while sync_requested_at holds the present time; a load's
  // backoff puts its wait into the stamp itself.
  context.sync_not_before->set(now + std::chrono::milliseconds(retry_delay_ms(text, before)));
  context.sync_requested_at->set(now);
  context.sync_requested->set(true);
}

void record_changed_event_id(CalendarContext& context, std::string_view event_id) {
  namespace db = qim_app_shared::core::calendar_store;
  if (qim::trim_unicode_space(event_id).empty()) return;
  auto ids = context.changed_event_ids->get();
  // Removing the id first keeps the list free of duplicates and moves a repeated id to the newest
  // place, so it is dropped later.
  ids.erase(std::remove(ids.begin(), ids.end(), event_id), ids.end());
  ids.emplace_back(event_id);
  while (ids.size() > kChangedIdsKept) ids.pop_front();
  context.changed_event_ids->set(std::move(ids));
  const std::uint64_t count = context.change_count->get();
  // Counts changes, not ids: changing the same event twice adds two.
  if (count != std::numeric_limits<std::uint64_t>::max()) context.change_count->set(count + 1);
}

}  // namespace qim_app_shared::pages::calendar_month
