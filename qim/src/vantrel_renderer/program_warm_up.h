#pragma once
// The window's GPU device prepared ahead of the window, on a thread of its
// own: loading the GPU driver, making every pipeline's program (compiled, or
// loaded from the program cache) and the atlases' first pages take most of
// the time before a first frame, and need no window. Meanwhile the
// application builds its first page. The prepared context, with the programs
// and pages, is then left to the window's device, which takes them in place
// of making its own (where the driver cannot hand a context over, the window's
// renderer finds the programs' binaries in the program cache).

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

  /// Blocks until the attempt ended: the prepared device was left for the
  /// window's, or none could be made (no headless GPU here), and the window's
  /// renderer goes on as without it.
  void wait();

 private:
  void run();

  std::mutex m_mutex;
  std::condition_variable m_done_changed;
  bool m_done = false;
  std::thread m_thread;
};

}  // namespace qim::vantrel_renderer
