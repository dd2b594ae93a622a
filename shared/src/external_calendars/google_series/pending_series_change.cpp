/*
 * Keeps at most one unfinished operation in memory, under a mutex, until its owner takes it.
 */
#include "external_calendars/google_series/pending_series_change.h"

#include <mutex>

#include "base/log.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

constexpr const char* kLogTarget = "qim_app_shared::external_calendars::google_series::coordinator";

struct Slot {
  std::mutex mutex;
  std::optional<PendingSeriesChange> entry;
};

Slot& slot() {
  // Never destroyed, so it stays usable while other statics are torn down at exit.
  static auto* s = new Slot();
  return *s;
}

}  // namespace

void park_pending_series_change(Operation operation, const SeriesError& error) {
  if (qim::log::enabled(qim::log::Level::Warn))
    qim::log::warn(kLogTarget, "Google repeating-event recovery: " + error_text(error));
  PendingSeriesChange change{std::move(operation), is_series_changed(error)};
  std::lock_guard lock(slot().mutex);
  slot().entry = std::move(change);
}

std::optional<PendingSeriesChange> take_pending_series_change(const std::string& owner) {
  std::lock_guard lock(slot().mutex);
  // Another owner's entry stays parked.
  if (!slot().entry || slot().entry->operation.owner != owner) return std::nullopt;
  auto out = std::move(slot().entry);
  // Moving from an optional leaves it engaged, so without the reset an emptied entry would be
  // handed out next time.
  slot().entry.reset();
  return out;
}

}  // namespace qim_app_shared::external_calendars::google_series
