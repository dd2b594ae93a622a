/*
 * Holds one process-wide recorder and hands each report to it on the calling thread, dropping the
 * report when no matching callback is installed.
 */
#include "core/kdCore/product_events.h"

#include <memory>
#include <mutex>

namespace qim_app_shared::core::kd_core {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<const ProductEventRecorder> recorder;
};

Installed& installed() {
  static Installed i;
  return i;
}

// A reference that stays valid while the recorder runs, even if another
// thread installs a new one meanwhile.
std::shared_ptr<const ProductEventRecorder> current_recorder() {
  auto& i = installed();
  // The lock covers only the copy of the pointer, so a callback may itself report or install a
  // recorder without deadlock.
  std::lock_guard lock(i.mutex);
  return i.recorder;
}

}  // namespace

void set_product_event_recorder(ProductEventRecorder recorder) {
  auto& i = installed();
  auto next = std::make_shared<const ProductEventRecorder>(std::move(recorder));
  std::lock_guard lock(i.mutex);
  i.recorder = std::move(next);
}

void report_account_event(const std::string& account_uuid, AccountEvent event) {
  auto recorder = current_recorder();
  // Either callback may be left unset, and calling an empty std::function would throw.
  if (recorder && recorder->account_event) recorder->account_event(account_uuid, event);
}

void report_calendar_created(const std::string& account_uuid, const std::string& calendar_id) {
  auto recorder = current_recorder();
  if (recorder && recorder->calendar_created) recorder->calendar_created(account_uuid, calendar_id);
}

}  // namespace qim_app_shared::core::kd_core
