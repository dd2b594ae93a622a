#pragma once
// A loopback port kept while nothing listens on it. Between stopping the
// services and starting them again on the same ports, another test's
// services (asking for any free port) or a connection's local end could take
// a port the moment it is free; the application would then talk to services
// that do not know its session. A socket bound to the port with
// SO_REUSEADDR, and never listening, keeps the kernel from handing the port
// out, refuses connections as a free port does, and lets the services bind
// it again (they bind with SO_REUSEADDR too) before it is let go.

#include <chrono>
#include <cstdint>

namespace tavik::testing {

class HeldPort {
 public:
  HeldPort() = default;
  ~HeldPort() { release(); }
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;

  /// Binds 127.0.0.1:`port`, trying again until `within` has passed (the
  /// services' listening socket may not have closed yet). Whether it holds it.
  bool hold(std::uint16_t port, std::chrono::milliseconds within);
  void release();
  bool held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

}  // namespace tavik::testing
