#pragma once
// Two windows of `./scripts/run --local`, each on a display of its own and
// signed in to one of the two printed demo accounts, on the one set of
// services the second command finds running. `use` points clicks, typing
// and pixels at one side.

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {

class TwoWindowRun : public LocalServicesWindowRun {
 protected:
  /// One window with its display and its place on it.
  struct Side {
    LocalAppRun* run = nullptr;
    std::string display_name;
    std::unique_ptr<DisplayPixels> pixels;  // while another side is in use
    int left = 0, top = 0, width = 0, height = 0;
    std::string window;
  };

  void SetUp() override {
    LocalServicesWindowRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dana.run = &app;
    dana.display_name = std::getenv("DISPLAY");
    current = &dana;
    robin.run = &second;
    robin.display_name = start_virtual_display(second_xvfb);
    ASSERT_FALSE(robin.display_name.empty()) << "the second Xvfb did not start";
    ::setenv("DISPLAY", robin.display_name.c_str(), 1);
    robin.pixels = std::make_unique<DisplayPixels>();
    ::setenv("DISPLAY", dana.display_name.c_str(), 1);
    ASSERT_TRUE(robin.pixels->open());
  }

  void TearDown() override {
    // Both windows as they stood when the run failed, the one in use on
    // the display the base class would have kept.
    if (HasFailure()) {
      for (const auto& [side, name] : {std::pair{&dana, "dana"}, std::pair{&robin, "robin"}}) {
        const DisplayPixels* pixels = current == side ? display.get() : side->pixels.get();
        if (pixels) save_screenshot(*pixels, failure_name() + "-" + name);
      }
    }
    if (second.group > 0) {
      EXPECT_TRUE(second.stop()) << "the second command did not end with its application";
    }
    // The displays' connections close before their servers go.
    dana.pixels.reset();
    robin.pixels.reset();
    display.reset();
    if (second_xvfb > 0) {
      ::kill(second_xvfb, SIGTERM);
      ::waitpid(second_xvfb, nullptr, 0);
    }
    if (!dana.display_name.empty()) ::setenv("DISPLAY", dana.display_name.c_str(), 1);
    LocalServicesWindowRun::TearDown();
  }

  /// Points clicks, typing and pixels at `side`'s display and window.
  void use(Side& side) {
    if (current == &side) return;
    current->pixels = std::move(display);
    current->left = left, current->top = top, current->width = width, current->height = height;
    current->window = window;
    display = std::move(side.pixels);
    left = side.left, top = side.top, width = side.width, height = side.height;
    window = side.window;
    ::setenv("DISPLAY", side.display_name.c_str(), 1);
    driven = side.run;
    current = &side;
  }

  /// Starts both windows and signs Dana in to the first, Robin to the second.
  void start_both() {
    start();
    ASSERT_TRUE(printed.count("second demo e-mail") && printed.count("second demo password"));
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    use(robin);
    second.dir = dir / "home-second";
    second.start(dir / "state");
    EXPECT_EQ(second.printed["services"], printed["services"]) << "the second window has services of its own";
    ASSERT_TRUE(find_window(second)) << "no second window";
    ASSERT_TRUE(sign_in(printed["second demo e-mail"], printed["second demo password"]));
  }

  /// Whether the window shows text in the box from (x0, y0) to (x1, y1):
  /// a few pixels far darker than the light page and cards.
  bool ink(int x0, int y0, int x1, int y1) const {
    int dark = 0;
    for (int y = y0; y <= y1; y += 2) {
      for (int x = x0; x <= x1; x += 2) {
        const Rgb p = pixel(x, y);
        dark += p.r + p.g + p.b < 450;
      }
    }
    return dark >= 4;
  }

  Side dana, robin;
  Side* current = nullptr;
  LocalAppRun second;
  pid_t second_xvfb = -1;
};

}  // namespace tavik::testing
