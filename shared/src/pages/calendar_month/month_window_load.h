#pragma once
// Starting the month window load on the page's slot: the store load itself,
// with what the page needs to judge its result afterwards.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/loading.h"

namespace qim_app_shared::pages::calendar_month {

/// The page's marks at the time of the request.
struct MonthWindowRequestMarks {
  std::uint64_t refresh_generation = 0;
  std::uint64_t change_count = 0;
  std::vector<std::string> changed_ids;
};

/// Runs the load and turns its outcome into the page's result (an overtaken
/// load asks for another).
client_task::TaskResult<MonthWindowResult> run_month_window_load(EventWindowLoad load,
                                                                 MonthWindowRequestMarks marks);

/// Starts the load on a worker with the status "Loading Horlane..."; "task
/// already in progress" while one runs.
qim::Result<void> month_window_load_start(std::shared_ptr<MonthWindowSlot> slot, EventWindowLoad load,
                                          MonthWindowRequestMarks marks);

}  // namespace qim_app_shared::pages::calendar_month
