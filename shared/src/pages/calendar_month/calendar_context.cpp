/*
 * Builds the month page's shared state and takes it back to its start when loading has to begin
 * again. Both write one cell after another, so a background task may see a reset half done; load
 * results are told apart by generation instead.
 */
#include "pages/calendar_month/calendar_context.h"

#include "core/horlane/mutation_journal.h"

#include <limits>

namespace qim_app_shared::pages::calendar_month {

std::shared_ptr<CalendarContext> CalendarContext::create(CalendarHandle store) {
  auto context = std::make_shared<CalendarContext>();
  // The store goes in first, because today's date below is read from it.
  context->store = std::move(store);
  const CalendarDate today = context->store.today();
  // Any day gives the first of its month: 17 May becomes 1 May.
  context->anchor_date->set(CalendarDate{today.year(), today.month(), std::chrono::day{1}});
  // A new page asks for no frame for changes earlier pages already showed;
  // its first frame brings the store in line with them all the same.
  context->waiting_shown_version->set(core::horlane::waiting_horlane_mutations_version());
  return context;
}

void reset_month_loading_state(CalendarContext& c) {
  c.window_slot->reset();
  c.sync_slot->reset();
  c.recovery_slot->reset();
  c.recovery_retry_at->set(std::nullopt);
  c.recovery_retries->set(0);
  c.calendar_list_slot->reset();
  // Raised and not set to zero: a running load compares this with its number at launch, and a
  // restart could make an old number match again. At the maximum it stays put instead of wrapping.
  const auto g = c.load_generation->get();
  c.load_generation->set(g == std::numeric_limits<std::uint64_t>::max() ? g : g + 1);
  c.change_count->set(0);
  c.sync_cursor->set({});
  c.context_key->set(std::nullopt);
  c.window_in_flight->set(std::nullopt);
  c.changed_event_ids->set({});
  c.reload_requested->set(false);
  c.reload_stamp->set(std::nullopt);
  c.sync_requested->set(false);
  c.sync_requested_at->set(std::nullopt);
  c.last_sync_start->set(std::nullopt);
  c.sync_not_before->set(std::nullopt);
  c.debounce_ms->set(kDefaultDebounceMs);
  c.padding_months->set(kDefaultPaddingMonths);
  c.failure_count->set(0);
  c.sync_failure_count->set(0);
  c.registered_key->set(std::nullopt);
  c.refresh_generation->set(0);
  c.create_result->set(std::nullopt);
  c.update_result->set(std::nullopt);
  c.event_delete_slot->reset();
  c.detail_request->set(std::nullopt);
}

}  // namespace qim_app_shared::pages::calendar_month
