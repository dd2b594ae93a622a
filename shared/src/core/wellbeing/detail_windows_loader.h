#pragma once
// Loads the cells of one habit over one window of days for the habit
// detail page: from the cached window while it is current, otherwise page
// by page from the service, every page checked against the window asked
// for; a loaded window is cached, and a failed load falls back to any
// cached copy, however old.

#include <cstdint>
#include <memory>
#include <string>

#include "core/kdCore/signed_in_session.h"
#include "core/wellbeing/detail_snapshot.h"
#include "core/wellbeing/habit_detail_data.h"
#include "core/wellbeing/wellbeing_clock.h"
#include "vantrel_app/native/future.h"

namespace qim_app_shared::core::wellbeing {

/// A load stops after this many pages.
inline constexpr int kMaxWindowPages = 100;

struct DetailWindowLoad {
  std::string account;  // selects the store file
  kd_core::SessionSnapshot session;
  std::string generation;
  std::string write_receipt;
  std::string habit_uuid;
  std::string first_date;  // "%Y-%m-%d"
  std::string end_date;    // the first day after the window
  std::uint64_t epoch = 0;
  std::int64_t valid_until_ms = 0;  // stored with a newly loaded window
  bool force = false;               // ask the service even when the cache is current
};

/// Always a window: failures come as `cells_error` (or as the cached cells
/// with `from_cache`), with `retryable` set for the ones worth repeating.
/// `clock` gives the UTC time the cached deadline is compared with.
qim::vantrel_app::native::Future<HabitDetailData> load_detail_windows(DetailWindowLoad load,
                                                                      std::shared_ptr<const WellbeingClock> clock);

/// The task body: stores the window in `slot` when `slot_generation` is
/// still the slot's; wakes the UI either way.
qim::vantrel_app::native::Future<void> load_detail_windows_task(std::shared_ptr<HabitDetailSlot> slot,
                                                                std::uint64_t slot_generation, DetailWindowLoad load,
                                                                std::shared_ptr<const WellbeingClock> clock);

}  // namespace qim_app_shared::core::wellbeing
