#include "testing/local_services/tests/held_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "testing/fake_services/fake_server.h"

namespace tavik::testing {
namespace {

bool connects(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

// Services stopped and started again on their port: while it is held, a
// client is refused as by a free port, and the services can listen on it
// again before it is let go.
TEST(HeldPort, RefusesClientsYetLetsTheServicesListenAgain) {
  auto first = std::make_unique<FakeServer>();
  const std::uint16_t port = first->port();
  HeldPort held;
  EXPECT_FALSE(held.hold(port, std::chrono::milliseconds(0))) << "held while the services still listen";
  first.reset();
  ASSERT_TRUE(held.hold(port, std::chrono::seconds(5)));
  EXPECT_FALSE(connects(port)) << "a held port took a connection";

  FakeServer again(port);
  EXPECT_TRUE(connects(port));
  held.release();
  EXPECT_TRUE(connects(port));
}

}  // namespace
}  // namespace tavik::testing
