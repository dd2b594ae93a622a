#include "base/log.h"

#include <string>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace qim::log {
namespace {

TEST(Log, SinkReceivesRecordsAtOrAboveTheMaxLevel) {
  std::vector<std::string> seen;
  set_sink([&](const Record& r) {
    seen.push_back(std::string(level_name(r.level)) + " " + std::string(r.target) + " " + std::string(r.message));
  });
  set_max_level(Level::Info);
  info("qim::test", "hello");
  debug("qim::test", "dropped");
  error("qim::other", "bad");
  set_sink({});
  EXPECT_EQ(seen, (std::vector<std::string>{"INFO qim::test hello", "ERROR qim::other bad"}));
  EXPECT_FALSE(enabled(Level::Debug));
}

}  // namespace
}  // namespace qim::log

#include "base/fatal.h"

namespace qim {
namespace {

TEST(FatalDeathTest, ReportsThroughTheHookAndAborts) {
  EXPECT_DEATH(
      {
        set_fatal_hook([](std::string_view m) { std::fprintf(stderr, "hooked: %.*s\n", int(m.size()), m.data()); });
        fatal("overlay runtime poisoned");
      },
      "hooked: overlay runtime poisoned");
}

}  // namespace
}  // namespace qim
