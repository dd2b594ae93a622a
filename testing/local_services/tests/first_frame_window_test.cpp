// A signed-out start of the application alone, every service refused: the
// first frame it presents already holds the sign-in form (no empty
// background first), and the logo, held back until then, animates after it.
// The usage events the start records reach the identity service only after
// that frame.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "testing/fake_identity/fake_identity.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class FirstFrameRun : public LocalServicesWindowRun {
 protected:
  /// The lines of the first-frames file, by their first word.
  std::map<std::string, std::string> first_frames() const {
    std::map<std::string, std::string> lines;
    std::ifstream in(dir / "first");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string what, at;
      if (words >> what >> at) lines[what] = at;
    }
    return lines;
  }
};

TEST_F(FirstFrameRun, TheFirstPresentedFrameHoldsTheSignInFormAndTheLogoAnimatesAfterIt) {
  app.dir = home();
  app.without_services = true;
  app.env = {{"TAVIKCAL_FIRST_FRAMES_FILE", (dir / "first").string()}};
  app.start(dir / "state");

  ASSERT_TRUE(wait_until([&] { return first_frames().count("form") > 0; }, 120s))
      << "no presented frame held the sign-in form";
  const auto lines = first_frames();
  ASSERT_TRUE(lines.count("presented"));
  EXPECT_EQ(lines.at("presented"), lines.at("form")) << "an earlier frame was presented without the form";
  ASSERT_TRUE(find_window(app)) << "no window";
  screenshot("first-frame-sign-in");

  // The logo's clock starts once that frame is up: frames keep coming.
  const long long drawn = app.frames().drawn;
  EXPECT_TRUE(wait_until([&] { return app.frames().drawn >= drawn + 30; }, 30s))
      << "the sign-in logo did not animate after the first frame";
}

TEST_F(FirstFrameRun, TheStartsUsageEventsReachTheServiceAfterItsFirstFrame) {
  // The identity service of this run is a fake that notes when each usage
  // event arrived (seconds since 1970, as the first-frames file writes them)
  // and which screen it names.
  FakeServer server;
  FakeIdentity identity(server);
  std::mutex mutex;
  std::vector<std::pair<double, std::string>> arrivals;
  identity.add_operation("EAAPI_RecordDesktopAnalytics", [&](const FakeEnvelope& e) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::lock_guard lock(mutex);
    arrivals.emplace_back(std::chrono::duration<double>(now).count(), e.p3.size() > 4 ? e.p3[4] : "");
    return FakeEnvelope::success(e.req);
  });
  app.dir = home();
  app.without_services = true;
  app.env = {{"TAVIKCAL_FIRST_FRAMES_FILE", (dir / "first").string()},
             {"TAVIKCAL_IDENTITY_BASE", server.base_url()}};
  app.start(dir / "state");

  ASSERT_TRUE(wait_until(
      [&] {
        std::lock_guard lock(mutex);
        return !arrivals.empty();
      },
      120s))
      << "the start's usage events never reached the service";
  ASSERT_TRUE(wait_until([&] { return first_frames().count("presented") > 0; }, 30s));
  const double presented = std::stod(first_frames().at("presented"));
  std::lock_guard lock(mutex);
  ASSERT_FALSE(arrivals.empty());
  EXPECT_EQ(arrivals.front().second, "login") << "the first event sent is the sign-in screen's opening";
  EXPECT_GT(arrivals.front().first, presented) << "a usage event was sent before the first frame was presented";
}

}  // namespace
}  // namespace tavik::testing
