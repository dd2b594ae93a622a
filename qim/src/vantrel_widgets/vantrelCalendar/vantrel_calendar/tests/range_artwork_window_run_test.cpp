// The month view in a real window under the test display with a range
// artwork: the selected day's handle shows the handle drawing in its tint
// and sprites in theirs run along the outline's top edge.

#include <gtest/gtest.h>

#include <mutex>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/image_centre.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/test_icons.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

namespace vc = vantrel_controller;
using namespace vantrel_app::testing;
using Pixel = std::array<int, 3>;

/// The start handle's centre and the right edge of its cell, in window pixels.
struct Marks {
  std::mutex mutex;
  std::optional<std::pair<int, int>> handle;
  int cell_right = 0;
};

class RangeArtworkWindowRun : public WindowProgramTest {};

TEST_F(RangeArtworkWindowRun, ASelectedDayShowsTheArtworksHandleAndSprites) {
  auto marks = std::make_shared<Marks>();
  auto view_id = std::make_shared<WidgetId>(0);
  auto build = [view_id](vc::VantrelController& c) {
    auto art = std::make_shared<RangeArtwork>();
    art->handle = {&testing::square_icon(), 24, 24, {1, 0, 0, 1}};
    art->sprites = {{&testing::square_icon(), 7, 7, {0, 0, 1, 1}}};
    MonthColourSet colours = month_colours_from_theme(vantrel_theme::Theme{});
    colours.range_artwork = art;
    VantrelCalendar::Options o;
    o.palette = std::make_shared<const MonthPalette>(MonthPalette{colours, colours});
    auto view = std::make_unique<VantrelCalendar>(std::move(o));
    {
      // Shown a while ago: every paint has the whole ring at full strength.
      auto s = view->state.view_handle.lock();
      s->range_start = s->range_end = view->state.anchor_week + std::chrono::days{9};
      s->selection_shown_at = view->state.now() - std::chrono::seconds(1);
    }
    *view_id = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::move(view));
  };
  auto each_frame = [view_id, marks](vc::VantrelController& c) {
    auto* entry = vc::controller_entry(c, *view_id);
    auto* view = entry ? dynamic_cast<VantrelCalendar*>(entry->widget.get()) : nullptr;
    if (!view) return;
    DisplayList list;
    view->render(list, Rect{0, 0, 2, 2}, c.viewport);
    const auto cell = view->state.view_handle.snapshot().outline_cache.start_handle_anchor;
    if (list.layers.empty() || !cell) return;
    // The outline's handles and buttons come last.
    const auto& controls = list.layers.back();
    std::lock_guard lock(marks->mutex);
    marks->handle = testing::first_image_centre(controls.list, controls.rect.x, controls.rect.y, c.viewport);
    marks->cell_right = int((cell->max_x() + 1) / 2 * c.viewport.width);
  };
  std::optional<Pixel> handle, sprite;
  const std::string shot = std::string(TAVIK_BINARY_DIR) + "/range_artwork_window.png";
  const int status = run_program([&] { return std::make_unique<AnimatingHost>(title, build, each_frame); },
                                 vantrel_renderer::gpu_renderer_services(), [&] {
    std::string window;
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    const auto read = [&] {
      std::lock_guard lock(marks->mutex);
      return std::pair{marks->handle, marks->cell_right};
    };
    if (!wait_until([&] { return read().first.has_value(); })) return;
    const auto red = [](const Pixel& p) { return p[0] > 180 && p[1] < 90 && p[2] < 90; };
    const auto blue = [](const Pixel& p) { return p[2] > 180 && p[0] < 90 && p[1] < 90; };
    wait_until([&] {
      const auto [at, right] = read();
      handle = window_pixel(window, *at);
      if (!handle || !red(*handle)) return false;
      // The handle sits on the outline's top edge; the sprites march along it
      // to its right, about one every 8 px, so some pixel of the row is blue.
      for (int x = at->first + 14; x < right - 4; ++x)
        if (auto px = window_pixel(window, std::pair{x, at->second}); px && blue(*px)) {
          sprite = px;
          return true;
        }
      return false;
    });
    window_pixel(window, *read().first, shot);
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(handle.has_value());
  EXPECT_GT((*handle)[0], 180) << "the handle drawing in its red tint";
  EXPECT_LT((*handle)[2], 90);
  EXPECT_TRUE(sprite.has_value()) << "a sprite in its blue tint on the outline";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
