// The refresh rate a window reports is its display's current one, whatever
// the window's size (needs a display; the test script runs under Xvfb).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/event_loop.h"
#include "platform/sdl_api/sdl_api.h"

namespace qim::platform {
namespace {

// The checks sit in resumed because windows can only be created through the active loop handed to
// it.
class SizesHandler : public ApplicationHandler {
 public:
  void resumed(ActiveEventLoop& loop) override {
    for (double side : {320.0, 4000.0}) {  // the second is larger than the screen
      auto created = loop.create_window({.title = "refresh test", .visible = false, .logical_width = side,
                                         .logical_height = side});
      ASSERT_TRUE(created) << created.error().message;
      // native_window returns an untyped pointer; the cast holds because this loop is the SDL one.
      auto* window = static_cast<SDL_Window*>((*created)->native_window());
      SDL_DisplayMode mode{};
      const int display = sdl().GetWindowDisplayIndex(window);
      ASSERT_GE(display, 0);
      ASSERT_EQ(sdl().GetCurrentDisplayMode(display, &mode), 0) << sdl().GetError();
      // SDL gives whole hertz and uses 0 for an unknown rate, so 60 becomes 60000 millihertz and 0
      // becomes no value.
      const std::optional<std::uint32_t> expected =
          mode.refresh_rate > 0 ? std::optional(static_cast<std::uint32_t>(mode.refresh_rate) * 1000u) : std::nullopt;
      EXPECT_EQ((*created)->refresh_rate_millihertz(), expected) << "window side " << side;
    }
    loop.exit();
  }
  void suspended(ActiveEventLoop&) override {}
  void window_event(ActiveEventLoop&, std::uint64_t, const WindowEvent&) override {}
  void user_event(ActiveEventLoop&, vantrel_app::RuntimeEvent) override {}
  // A failed ASSERT leaves resumed before its own exit call; this one still ends the run.
  void about_to_wait(ActiveEventLoop& loop) override { loop.exit(); }
};

TEST(WindowRefreshRate, IsTheDisplaysCurrentRateForSmallAndOversizedWindows) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
  auto loop = create_sdl_event_loop();
  ASSERT_TRUE(loop) << loop.error().cause;
  SizesHandler handler;
  ASSERT_TRUE((*loop)->run(handler));
}

}  // namespace
}  // namespace qim::platform
