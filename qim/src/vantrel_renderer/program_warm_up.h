#pragma once
// The renderer's programs compiled ahead of the window, on a thread of their
// own: loading the GPU driver and compiling every pipeline's program take
// most of the time before a first frame, and need no window. Meanwhile the
// application builds its first page; the window's renderer then finds the
// driver loaded and the programs' binaries in the program cache. Programs an
// earlier start stored are left there for the window's renderer alone to load.

#include <condition_variable>
#include <cstddef>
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

  /// Blocks until the first `count` pipelines' programs are compiled (their
  /// binaries stored), or the attempt ended or gave up (no headless GPU
  /// here): either way the caller goes on as without it.
  void wait_for(std::size_t count);

 private:
  void run();
  void made(std::size_t count);

  std::mutex m_mutex;
  std::condition_variable m_done_changed;
  std::size_t m_made = 0;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace qim::vantrel_renderer
