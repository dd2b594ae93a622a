// A signed-out start of the application alone, every service refused: the
// first frame it presents already holds the sign-in form (no empty
// background first), and the logo, held back until then, animates after it.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

}  // namespace
}  // namespace tavik::testing
