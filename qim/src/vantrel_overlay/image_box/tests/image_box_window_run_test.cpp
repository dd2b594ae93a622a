// A picture in the image box in a real window under the test display: it
// fades in over the box's surface and covers the box.

#include <gtest/gtest.h>

#include <atomic>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_overlay/image_box/vantrel_image_box.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_image_box::api {
namespace {

namespace vc = vantrel_controller;
using namespace vantrel_app::testing;

// Left half red, right half blue, 200 × 100 pixels (premultiplied, opaque).
Image two_colours() {
  std::vector<std::uint8_t> px(200 * 100 * 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      std::uint8_t* p = &px[(std::size_t(y) * 200 + x) * 4];
      p[0] = x < 100 ? 220 : 0, p[1] = 0, p[2] = x < 100 ? 0 : 220, p[3] = 255;
    }
  return std::make_shared<const qim::vantrel_image::RgbaImage>(*qim::vantrel_image::image_rgba8_new(200, 100, false, px));
}

// 300 × 150 px in the 400 × 300 window: the picture covers the box whole.
WidgetId mount_picture(vc::VantrelController& c) {
  vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                               std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{1, 1, 1}));
  auto box = std::make_unique<VantrelImageBox>();
  box->surface_decoration = WidgetDecoration::uniform({0.2f, 0.2f, 0.2f, 1}, 2, 24);
  box->set_image(two_colours());
  return vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 1.5f, 1.0f}, {}, std::move(box));
}

// One fixture type for the suite, which spans several files of one test program.
using MediaWindowRun = WindowProgramTest;

TEST_F(MediaWindowRun, ThePictureCoversItsRoundedBox) {
  std::optional<std::array<int, 3>> left, right, corner;
  const std::string shot = std::string(TAVIK_BINARY_DIR) + "/image_box_window.png";
  std::atomic<int> frames{0};
  std::atomic<bool> faded{false};
  WidgetId box = 0;
  const int status = run_program([&] {
    return std::make_unique<AnimatingHost>(
        title, [&](vc::VantrelController& c) { box = mount_picture(c); },
        [&](vc::VantrelController& c) {
          ++frames;
          const auto* picture = vc::controller_widget_as<VantrelImageBox>(c, box);
          // Faded in: the picture arrived and its fade has run to the end.
          if (picture && picture->image_since && picture->fade_progress(std::chrono::steady_clock::now()) >= 1.0f) {
            faded = true;
          }
        });
  }, vantrel_renderer::gpu_renderer_services(), [&] {
    std::string window;
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    wait_until([&] {
      const auto px = window_pixel(window, std::pair{120, 150});
      return px && (*px)[0] > 150 && (*px)[1] < 80;
    });
    // The fade has ended and its last frames are on the screen.
    wait_until([&] { return faded.load(); });
    wait_frames(frames, 10);
    left = window_pixel(window, std::pair{120, 150}, shot);
    right = window_pixel(window, std::pair{280, 150});
    corner = window_pixel(window, std::pair{52, 76});  // outside the rounded corner
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(left && right && corner);
  EXPECT_GT((*left)[0], 150);
  EXPECT_LT((*left)[2], 80);
  EXPECT_GT((*right)[2], 150);
  EXPECT_LT((*right)[0], 80);
  EXPECT_GT((*corner)[0], 200) << "the rounded corner leaves the page showing";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_box::api
