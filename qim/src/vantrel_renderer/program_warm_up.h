#pragma once
// The renderer's programs compiled ahead of the window, on a thread of their
// own: loading the GPU driver and compiling every pipeline's program take
// most of the time before a first frame, and need no window. Meanwhile the
// application builds its first page; the window's renderer then finds the
// driver loaded and the programs' binaries in the program cache.

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qim::vantrel_renderer {

class ProgramWarmUp {
 public:
  /// Starts the thread.
  ProgramWarmUp();
  /// Waits for the thread: it owns GPU objects that must go before the process does.
  ~ProgramWarmUp();
  ProgramWarmUp(const ProgramWarmUp&) = delete;
  ProgramWarmUp& operator=(const ProgramWarmUp&) = delete;

  /// Blocks until the programs are compiled, or the attempt gave up (no
  /// headless GPU here): either way the caller goes on as without it.
  void wait();

 private:
  void run();

  std::mutex m_mutex;
  std::condition_variable m_done_changed;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace qim::vantrel_renderer
