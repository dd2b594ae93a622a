// The animated logo in a real window under the test display, its clock held
// at 20 s: the figure is drawn and stays put while the clock stands still.

#include <gtest/gtest.h>

#include <atomic>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "animated_logo/animated_logo.h"

namespace qim_app_shared::animated_logo {
namespace {

using namespace qim::vantrel_widgets;
namespace vc = qim::vantrel_controller;
namespace vantrel_app = qim::vantrel_app;
namespace vantrel_renderer = qim::vantrel_renderer;
namespace vantrel_theme = qim::vantrel_theme;
using namespace vantrel_app::testing;

// The logo over a white page, its clock started 20 s back and held once the
// figure is computed.
std::unique_ptr<AnimatingHost> logo_host(const std::string& title, std::atomic<bool>& held,
                                         std::atomic<int>& frames) {
  auto logo_id = std::make_shared<WidgetId>(0);
  return std::make_unique<AnimatingHost>(
      title,
      [logo_id](vc::VantrelController& c) {
        vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                     std::make_unique<qim::vantrel_widgets::vantrel_page::VantrelPage>(vantrel_theme::Rgb{1, 1, 1}));
        *logo_id = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::make_unique<AnimatedLogo>());
      },
      [logo_id, &held, &frames](vc::VantrelController& c) {
        ++frames;
        auto* logo = vc::controller_widget_as<AnimatedLogo>(c, *logo_id);
        if (!logo) return;
        const auto now = std::chrono::steady_clock::now();
        if (!logo->started_at) {
          logo->clock_start(now - std::chrono::seconds(20));
        } else if (!logo->figure.particles.empty() && !held) {
          logo->clock_pause(now);
          held = true;
        }
      });
}

// One fixture type for the suite, which spans several files of one test program.
using MediaWindowRun = WindowProgramTest;

std::vector<std::array<int, 3>> samples(const std::string& window, const std::string& keep = {}) {
  std::vector<std::array<int, 3>> out;
  for (int y = 90; y <= 210; y += 20)
    for (int x = 140; x <= 260; x += 20)
      if (auto px = window_pixel(window, std::pair{x, y}, x == 140 && y == 90 ? keep : std::string{}))
        out.push_back(*px);
  return out;
}

TEST_F(MediaWindowRun, TheLogoFigureIsDrawnAndHeldWithItsClock) {
  std::atomic<bool> held{false};
  std::atomic<int> frames{0};
  std::vector<std::array<int, 3>> first, second;
  const std::string shot = std::string(TAVIK_BINARY_DIR) + "/wow_logo_window.png";
  const int status = run_program([&] { return logo_host(title, held, frames); },
                                 vantrel_renderer::gpu_renderer_services(), [&] {
    std::string window;
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    if (!wait_until([&] { return held.load(); })) return;
    // The white page is presented.
    wait_until([&] {
      const auto px = window_pixel(window, std::pair{5, 5});
      return px && (*px)[0] > 200;
    });
    wait_frames(frames, 10);  // the held figure is on the screen whole
    first = samples(window, shot);
    // Frames go on being drawn; the figure must not move in them.
    wait_frames(frames, 30);
    second = samples(window);
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(first.size(), 49u);
  EXPECT_EQ(first, second) << "a held clock holds the figure";
  const auto inked = std::count_if(first.begin(), first.end(), [](const auto& p) { return p[0] < 235; });
  EXPECT_GE(inked, 3) << "glyphs of the figure are drawn over the white page";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim_app_shared::animated_logo
