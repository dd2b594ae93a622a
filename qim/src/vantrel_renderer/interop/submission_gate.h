#pragma once
// Per-context gate for GPU submissions. Becoming inactive closes it and waits
// until nothing is in flight; resuming reopens it.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qim::vantrel_renderer::interop {

class SubmissionGate {
 public:
  /// Stops accepting work (recorded loss, unregistration, inactivity).
  void close();
  /// Blocks until the in-flight count is 0.
  void wait_idle();
  /// Accepts work again; work still in flight here is a broken invariant (fatal).
  void reopen();
  bool accepting() const;
  std::uint64_t in_flight() const;

  /// A submitter that wants inactivity to wait for it brackets its work with these;
  /// begin fails when the gate is closed.
  bool begin();
  void end();

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::uint64_t m_in_flight = 0;
  bool m_accepting = true;
};

}  // namespace qim::vantrel_renderer::interop
