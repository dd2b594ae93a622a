/*
 * Starts a real shell through spawn_detached, reads back from a temporary file the argument it
 * received, and checks that an unknown program is reported as a failure.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/url_opener.h"

namespace qim::platform {
namespace {

TEST(UrlOpener, TheAddressReachesTheProgramAsOneArgumentUntouchedByAnyShell) {
  const auto out = std::filesystem::temp_directory_path() / ("opener-" + std::to_string(::getpid()));
  std::filesystem::remove(out);
  const std::string url = "https://a.example/?q=1&x=$(touch /tmp/never);b 'c' \"d\"";
  // The second "sh" fills $0, so the address is $1 and the file $2.
  ASSERT_TRUE(spawn_detached("sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", url, out.string()}));
  std::string got;
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The call returns before the child has written, hence the polling.
  while (got.empty() && std::chrono::steady_clock::now() < wait_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::getline(in, got, '\0');
  }
  EXPECT_EQ(got, url);
  std::filesystem::remove(out);
  EXPECT_FALSE(spawn_detached("tavik-no-such-opener", {url}));
}

}  // namespace
}  // namespace qim::platform
