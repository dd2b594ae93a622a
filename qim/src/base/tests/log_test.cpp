#include "base/log.h"

#include <string>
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
