#pragma once
// Private to the store's .cpp files: the shared object behind a handle.

#include <memory>
#include <mutex>

#include "core/calendar_store/calendar_handle.h"

namespace qim_app_shared::core::calendar_store {

struct CalendarHandle::Store {
  mutable std::mutex mutex;
  StoreState state;
  std::shared_ptr<const calendar_time::CalendarClock> clock;
};

inline constexpr const char* kLogTarget = "qim_app_shared::core::calendar_store";

/// Milliseconds with two decimals, as the slow-operation log lines print them.
std::string format_ms(std::chrono::steady_clock::duration d);

}  // namespace qim_app_shared::core::calendar_store
