#include "vantrel_app/icon_prewarm/icon_prewarm.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/log.h"
#include "vantrel_app/runtime/worker_thread.h"
#include "vantrel_icon/icon_prewarm.h"

namespace qim::vantrel_app::runtime {

PrewarmWorker::PrewarmWorker(Drain drain) : m_drain(std::move(drain)) {}

PrewarmWorker::~PrewarmWorker() { stop(); }

void PrewarmWorker::wake(float scale) {
  bool start = false;
  {
    std::lock_guard lock(m_mutex);
    m_scale = std::max(scale, 0.1f);
    m_pending = true;
    start = !std::exchange(m_started, true);
  }
  // A failure on this thread is reported once and ends the process.
  if (start) m_thread = spawn_worker_thread("qim-prewarm", "prewarm worker", "prewarm worker", [this] { run(); });
  m_cv.notify_all();
}

void PrewarmWorker::stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
  std::lock_guard lock(m_mutex);
  m_stop = false;
  m_started = false;
  m_pending = false;
}

void PrewarmWorker::wait_idle() {
  std::unique_lock lock(m_mutex);
  m_cv.wait(lock, [&] { return !m_pending && !m_busy; });
}

void PrewarmWorker::run() {
  for (;;) {
    float scale = 1.0f;
    {
      std::unique_lock lock(m_mutex);
      m_cv.wait(lock, [&] { return m_pending || m_stop; });
      if (m_stop) return;
      m_pending = false;
      m_busy = true;
      scale = std::max(m_scale, 0.1f);
    }
    if (auto drained = m_drain(scale); !drained) {
      log::error("qim::vantrel_app::runtime",
                 "failed to process pending icon prewarm requests: " + drained.error().message);
    }
    {
      std::lock_guard lock(m_mutex);
      m_busy = false;
    }
    m_cv.notify_all();
  }
}

namespace {

PrewarmWorker& process_prewarm_worker() {
  // Never destroyed: a run that never reached its end leaves the thread to
  // the process's exit, and a worker waiting on a destroyed condition
  // variable would hang it.
  static PrewarmWorker* worker = new PrewarmWorker([](float s) { return vantrel_icon::icon_prewarm_drain(s); });
  return *worker;
}

}  // namespace

void prewarm_worker_wake(float scale) { process_prewarm_worker().wake(scale); }

void prewarm_worker_stop() {
  vantrel_icon::icon_prewarm_clear();
  process_prewarm_worker().stop();
}

}  // namespace qim::vantrel_app::runtime
