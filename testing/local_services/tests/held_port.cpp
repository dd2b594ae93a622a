/*
 * Occupies a loopback TCP port by binding a socket without listening on it, retrying until the
 * port is free or time runs out; m_fd keeps the hold between calls.
 */
#include "testing/local_services/tests/held_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace tavik::testing {

bool HeldPort::hold(std::uint16_t port, std::chrono::milliseconds within) {
  release();
  const auto until = std::chrono::steady_clock::now() + within;
  for (;;) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      m_fd = fd;
      return true;
    }
    ::close(fd);
    // Checked only after a failed bind, so even a zero wait gets one attempt.
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void HeldPort::release() {
  if (m_fd >= 0) ::close(m_fd);
  // A repeated release then does nothing, rather than closing a descriptor number since reused.
  m_fd = -1;
}

}  // namespace tavik::testing
