#include "vantrel_app/icon_prewarm/icon_prewarm.h"

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <system_error>

#include "base/fatal.h"
#include "base/log.h"

namespace qim::vantrel_app::runtime {

std::uint32_t prewarm_pixel_size(float logical, float scale) {
  const double s = std::max(static_cast<double>(scale), 0.1);
  const double px = std::round(std::max(static_cast<double>(logical), 0.0) * s);
  if (!(px >= 1.0)) return 1;
  if (px >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(px);
}

PrewarmWorker::PrewarmWorker(std::shared_ptr<IconPrewarmQueue> queue, Pause pause_between_icons)
    : m_queue(std::move(queue)), m_pause(std::move(pause_between_icons)) {}

PrewarmWorker::~PrewarmWorker() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
  }
  m_cv.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void PrewarmWorker::wake(float scale) {
  std::call_once(m_started, [this] {
    try {
      m_thread = std::thread([this] {
        try {
          run();
        } catch (const std::exception& e) {
          fatal(std::string("prewarm worker failed: ") + e.what());
        }
      });
    } catch (const std::system_error& e) {
      fatal(std::string("failed to spawn qim prewarm worker thread: ") + e.what());
    }
    ::pthread_setname_np(m_thread.native_handle(), "qim-prewarm");
  });
  {
    std::lock_guard lock(m_mutex);
    m_scale = std::max(scale, 0.1f);
    m_pending = true;
  }
  m_cv.notify_all();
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
    drain(scale);
    {
      std::lock_guard lock(m_mutex);
      m_busy = false;
    }
    m_cv.notify_all();
  }
}

void PrewarmWorker::drain(float scale) {
  for (;;) {
    auto next = m_queue->take_front();
    std::optional<Error> failure;
    if (!next) {
      failure = next.error();
    } else if (!next->has_value()) {
      return;
    } else {
      const IconPrewarmRequest& request = **next;
      auto prepared = request.prepare(prewarm_pixel_size(request.logical_width, scale),
                                      prewarm_pixel_size(request.logical_height, scale));
      if (prepared) {
        if (m_pause) m_pause();
        continue;
      }
      failure = prepared.error();
    }
    log::error("qim::vantrel_app::runtime", "failed to process pending icon prewarm requests: " + failure->message);
    return;
  }
}

namespace {

std::mutex g_process_worker_mutex;
std::shared_ptr<IconPrewarmQueue> g_process_queue;
PrewarmWorker* g_process_worker = nullptr;  // never destroyed: runs until the process ends

}  // namespace

void set_icon_prewarm_queue(std::shared_ptr<IconPrewarmQueue> queue) {
  std::lock_guard lock(g_process_worker_mutex);
  if (!g_process_worker) g_process_queue = std::move(queue);
}

void prewarm_worker_wake(float scale) {
  PrewarmWorker* worker = nullptr;
  {
    std::lock_guard lock(g_process_worker_mutex);
    if (!g_process_queue) return;
    if (!g_process_worker) {
      g_process_worker = new PrewarmWorker(g_process_queue, [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
      });
    }
    worker = g_process_worker;
  }
  worker->wake(scale);
}

}  // namespace qim::vantrel_app::runtime
