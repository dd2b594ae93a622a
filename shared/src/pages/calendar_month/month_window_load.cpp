/*
 * Runs a month window load on a background task and puts its outcome, result or error, into the
 * page's slot. The marks taken at the request travel with the load and return in the result.
 */
#include "pages/calendar_month/month_window_load.h"

#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

client_task::TaskResult<MonthWindowResult> run_month_window_load(EventWindowLoad load,
                                                                 MonthWindowRequestMarks marks) {
  auto outcome = load_event_windows(std::move(load));
  // A failed load returns its error alone; the marks are dropped with it.
  if (!outcome) return tl::unexpected(outcome.error());
  MonthWindowResult result;
  result.window_key = std::move(outcome->window_key);
  result.sync_token = std::move(outcome->sync_token);
  result.status = std::move(outcome->status);
  // These are the marks from launch, not the current ones: a count of 4 comes back as 4 even if
  // the page has since reached 5.
  result.changed_ids = std::move(marks.changed_ids);
  result.change_count = marks.change_count;
  result.refresh_generation = marks.refresh_generation;
  result.incomplete = outcome->incomplete;
  result.reload_again = outcome->superseded;
  return result;
}

qim::Result<void> month_window_load_start(std::shared_ptr<MonthWindowSlot> slot, EventWindowLoad load,
                                          MonthWindowRequestMarks marks) {
  // The slot is claimed before anything is spawned, so a refused start runs no load.
  auto generation = slot->start(languages::ui_text(texts::program::loading_horlane));
  if (!generation) return tl::unexpected(generation.error());
  // The task shares ownership of the slot, keeping it alive until the load ends; `mutable` lets
  // the captured load and marks be moved out.
  core::kd_sockets::spawn_task([slot, g = *generation, load = std::move(load), marks = std::move(marks)]() mutable {
    slot->finish(g, run_month_window_load(std::move(load), std::move(marks)));
  });
  return {};
}

}  // namespace qim_app_shared::pages::calendar_month
