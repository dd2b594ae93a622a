#pragma once
// Background preparation of the catalog icons queued at start-up, one at a
// time with a short pause, so the work is done before a frame first draws
// them. The UI thread wakes the worker once the main window's first frame is
// on screen and tells it the scale factor.
//
// The queue and the rasterisation belong to the icon pipeline; the worker
// reaches them through IconPrewarmQueue.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/error.h"

namespace qim::vantrel_app::runtime {

/// One queued icon: its logical size and the call that renders it at a pixel size.
struct IconPrewarmRequest {
  float logical_width = 24.0f;
  float logical_height = 24.0f;
  /// Renders the icon at (width, height) pixels, keeping the work in the icon
  /// pipeline's caches; the image itself is dropped.
  std::function<Result<void>(std::uint32_t width, std::uint32_t height)> prepare;
};

/// The icon pipeline's prewarm queue.
class IconPrewarmQueue {
 public:
  virtual ~IconPrewarmQueue() = default;
  /// Takes the front request; none when empty; an error when the queue is unusable.
  virtual Result<std::optional<IconPrewarmRequest>> take_front() = 0;
};

/// A logical size at a scale, in whole pixels: negatives as 0, halves away
/// from zero, at least 1, saturating at the largest u32.
std::uint32_t prewarm_pixel_size(float logical, float scale);

class PrewarmWorker {
 public:
  using Pause = std::function<void()>;
  PrewarmWorker(std::shared_ptr<IconPrewarmQueue> queue, Pause pause_between_icons);
  /// Stops and joins the thread (tests only; the process worker is never stopped).
  ~PrewarmWorker();
  PrewarmWorker(const PrewarmWorker&) = delete;
  PrewarmWorker& operator=(const PrewarmWorker&) = delete;

  /// UI thread: starts the thread on first use, records the scale (at least
  /// 0.1) and lets the worker drain the queue.
  void wake(float scale);
  /// Tests: blocks until the worker has nothing left to do for the wakes so far.
  void wait_idle();

 private:
  void run();
  void drain(float scale);

  std::shared_ptr<IconPrewarmQueue> m_queue;
  Pause m_pause;
  std::once_flag m_started;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  float m_scale = 1.0f;
  bool m_pending = false;
  bool m_busy = false;
  bool m_stop = false;
};

/// The process-wide worker over the icon pipeline's queue; without an
/// installed queue there is nothing to prewarm and wakes do nothing.
void set_icon_prewarm_queue(std::shared_ptr<IconPrewarmQueue> queue);
void prewarm_worker_wake(float scale);

}  // namespace qim::vantrel_app::runtime
