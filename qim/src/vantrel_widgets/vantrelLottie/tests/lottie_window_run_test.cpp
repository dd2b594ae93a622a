// The star in a real window under the test display: it is drawn over the
// page and moves from frame to frame.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelLottie/vantrel_lottie.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_lottie {
namespace {

namespace vc = vantrel_controller;
using namespace vantrel_app::testing;

void mount_star(vc::VantrelController& c) {
  vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                               std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.1f, 0.12f, 0.2f}));
  auto star = std::make_unique<VantrelLottie>(qim::vantrel_lottie::star_lottie());
  star->start_frame = 8;
  star->end_frame = 92;
  star->speed = 0.85f;
  vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 1.5f, 2.0f}, {}, std::move(star));
}

class LottieWindowRun : public WindowProgramTest {};

// Pixels on a ring around the centre, where the star's points and rays turn.
std::vector<std::array<int, 3>> ring(const std::string& window, const std::string& keep = {}) {
  std::vector<std::array<int, 3>> out;
  for (int k = 0; k < 12; ++k) {
    const double a = k * 3.14159265 / 6;
    const int x = 200 + int(70 * std::cos(a)), y = 150 + int(70 * std::sin(a));
    if (auto px = window_pixel(window, std::pair{x, y}, k == 0 ? keep : std::string{})) out.push_back(*px);
  }
  return out;
}

TEST_F(LottieWindowRun, TheStarIsDrawnAndMoves) {
  std::array<int, 3> centre{};
  std::vector<std::array<int, 3>> first, second;
  const std::string shot = std::string(TAVIK_BINARY_DIR) + "/lottie_star_window.png";
  std::atomic<int> frames{0};
  const int status = run_program([&] {
    return std::make_unique<AnimatingHost>(title, mount_star, [&](vc::VantrelController&) { ++frames; });
  }, vantrel_renderer::gpu_renderer_services(), [&] {
    std::string window;
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    // The star's bright core lies over the dark page once frames are drawn.
    wait_until([&] {
      const auto px = window_pixel(window);
      return px && (*px)[0] > 150;
    });
    wait_frames(frames, 10);  // the first frames are on the screen whole
    centre = window_pixel(window).value_or(centre);
    first = ring(window, shot);
    // A loaded machine may draw few frames: the turn gets long to show.
    wait_until([&] { return (second = ring(window)) != first; }, std::chrono::seconds(60));
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  EXPECT_EQ(status, 0);
  EXPECT_GT(centre[0], 150) << "the star's core is drawn";
  EXPECT_GT(centre[1], 150);
  ASSERT_EQ(first.size(), 12u);
  ASSERT_EQ(second.size(), 12u);
  EXPECT_NE(first, second) << "the star turns";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_lottie
