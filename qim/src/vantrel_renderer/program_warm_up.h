#pragma once
// The window's GPU device prepared on a thread of its own: loading the GPU
// driver and making the programs a first frame draws with (compiled, or
// loaded from the program cache) and the atlases' first pages take long, and
// need no window. It begins when told (`begin`): once the window's first
// frame, drawn on the CPU, is on the screen, or once the window exists where
// the CPU cannot draw it. Loading the driver holds the dynamic loader, which
// the windowing library needs while it starts and makes the window, and it
// would slow the first frame beside it. The prepared context,
// with the programs and pages, is then left to the window's device, which
// takes them in place of making its own (where the driver cannot hand a
// context over, the window's renderer finds the programs' binaries in the
// program cache). The first frame's programs after the first are made on a
// context beside this one that shares its objects, while this one draws with
// those before; the other programs are made there once the first frame was
// presented, so that neither that frame nor the ones after it compile them.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>

namespace qim::vantrel_renderer {

class ProgramWarmUp {
 public:
  /// Starts the thread, which waits for `begin`.
  ProgramWarmUp();
  /// Waits for the threads: they own GPU objects that must go before the
  /// process does. Programs not begun yet are not made.
  ~ProgramWarmUp();
  ProgramWarmUp(const ProgramWarmUp&) = delete;
  ProgramWarmUp& operator=(const ProgramWarmUp&) = delete;

  /// The window exists: the device may be prepared now.
  void begin();

  /// Begins the attempt if it has not begun, and blocks until it ended: the
  /// prepared device was left for the window's, or none could be made (no
  /// headless GPU here), and the window's renderer goes on as without it.
  void wait();
  /// Whether the attempt has ended, without waiting for it.
  bool ended();
  /// Whether the prepared device rasterises in software on the CPU; false
  /// until it is known.
  bool software();

  /// The window's first frame was presented: the other programs may be made.
  void first_frame_presented();

 private:
  void run();
  /// Whether the first frame was presented (true) or the warm-up ends (false), once either is so.
  bool wait_for_first_frame();
  /// Whether `begin` came (true) or the warm-up ends first (false).
  bool wait_for_begin();
  /// Until the device beside has made `made` of the first frame's programs
  /// after the first, or is known not to help.
  void wait_for_beside(std::size_t made);

  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_begun = false;
  bool m_software = false;
  bool m_done = false;
  bool m_presented = false;
  bool m_stopping = false;
  std::optional<bool> m_helping;  // whether a device beside makes programs; unknown until it was asked for
  std::size_t m_made_beside = 0;  // the first frame's programs it made and left
  std::thread m_rest;  // started by m_thread: the programs the first frame did not need
  std::thread m_thread;
};

}  // namespace qim::vantrel_renderer
