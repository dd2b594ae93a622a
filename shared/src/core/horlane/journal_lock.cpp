#include "core/horlane/journal_lock.h"

#include <memory>

namespace qim_app_shared::core::horlane {
namespace {

kd_sockets::FifoLock& journal_lock() {
  // Lives for the whole process: permits and queued waiters may outlast any
  // static destruction order.
  static auto* lock = new std::shared_ptr<kd_sockets::FifoLock>(std::make_shared<kd_sockets::FifoLock>());
  return **lock;
}

}  // namespace

void acquire_horlane_journal(std::function<void(JournalPermit)> then) { journal_lock().acquire(std::move(then)); }

std::optional<JournalPermit> try_acquire_horlane_journal() { return journal_lock().try_acquire(); }

qim::vantrel_app::native::Future<JournalPermit> horlane_journal_lock() { return journal_lock().lock(); }

JournalPermit wait_for_horlane_journal() {
  return qim::vantrel_app::native::block_on(horlane_journal_lock());
}

}  // namespace qim_app_shared::core::horlane
