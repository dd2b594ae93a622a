#pragma once
// The background thread that prepares the queued catalog icons ahead of use,
// so the work is done before a frame first draws them. The UI thread wakes it
// once the main window's first frame is on screen and tells it the scale
// factor; the icon pipeline keeps the queue and prepares each icon.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "base/error.h"

namespace qim::vantrel_app::runtime {

class PrewarmWorker {
 public:
  /// Prepares every queued icon at a scale, front to back, pausing between
  /// icons; stops at the first failure and leaves the rest queued.
  using Drain = std::function<Result<void>(float scale)>;
  explicit PrewarmWorker(Drain drain);
  /// Stops and joins the thread.
  ~PrewarmWorker();
  PrewarmWorker(const PrewarmWorker&) = delete;
  PrewarmWorker& operator=(const PrewarmWorker&) = delete;

  /// UI thread: starts the thread if it is not running, records the scale
  /// (at least 0.1) and lets the worker drain the queue.
  void wake(float scale);
  /// UI thread: waits for a drain under way to return and ends the thread;
  /// a wake not yet taken up is dropped, and a later wake starts it again.
  void stop();
  /// Tests: blocks until the worker has nothing left to do for the wakes so far.
  void wait_idle();

 private:
  void run();

  Drain m_drain;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  float m_scale = 1.0f;
  bool m_pending = false;
  bool m_busy = false;
  bool m_stop = false;
  bool m_started = false;
};

/// The process-wide worker over the icon pipeline's prewarm queue.
void prewarm_worker_wake(float scale);
/// The run's end, before the program's statics go (the icons and their
/// caches among them): drops the icons still queued and waits for the one
/// being prepared.
void prewarm_worker_stop();

}  // namespace qim::vantrel_app::runtime
