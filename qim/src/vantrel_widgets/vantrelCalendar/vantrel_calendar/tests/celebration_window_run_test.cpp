// The month view in a real window under the test display with a celebration
// date: the star is drawn beside that date's day number.

#include <gtest/gtest.h>

#include <mutex>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/image_centre.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

namespace vc = vantrel_controller;
using namespace vantrel_app::testing;
using testing::first_image_centre;

struct Seen {
  std::mutex mutex;
  std::optional<std::pair<int, int>> mark;
};

// One fixture type for the suite, which spans several files of one test program.
using MediaWindowRun = WindowProgramTest;

TEST_F(MediaWindowRun, TheCelebrationDateShowsTheStar) {
  Seen seen;
  auto view_id = std::make_shared<WidgetId>(0);
  const Day today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  auto build = [view_id, today](vc::VantrelController& c) {
    VantrelCalendar::Options o;
    o.celebration = {&qim::vantrel_lottie::star_lottie(), std::chrono::steady_clock::now(), today};
    *view_id = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                            std::make_unique<VantrelCalendar>(std::move(o)));
  };
  auto each_frame = [view_id, &seen](vc::VantrelController& c) {
    auto* entry = vc::controller_entry(c, *view_id);
    auto* view = entry ? dynamic_cast<VantrelCalendar*>(entry->widget.get()) : nullptr;
    if (!view) return;
    DisplayList list;
    view->render(list, Rect{0, 0, 2, 2}, c.viewport);
    const auto at = first_image_centre(list, 0, 0, c.viewport);
    std::lock_guard lock(seen.mutex);
    seen.mark = at;
  };
  std::optional<std::array<int, 3>> star;
  const std::string shot = std::string(TAVIK_BINARY_DIR) + "/celebration_window.png";
  const int status = run_program([&] { return std::make_unique<AnimatingHost>(title, build, each_frame); },
                                 vantrel_renderer::gpu_renderer_services(), [&] {
    std::string window;
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    const auto mark = [&] {
      std::lock_guard lock(seen.mutex);
      return seen.mark;
    };
    if (!wait_until([&] { return mark().has_value(); })) return;
    // The star's gold over the light cell once frames are presented: some
    // pixel of the 14 px mark (its core is white).
    const auto gold = [](const std::array<int, 3>& p) { return p[0] > 150 && p[2] < 140; };
    wait_until([&] {
      const auto [x, y] = *mark();
      for (int dy = -4; dy <= 4; dy += 2)
        for (int dx = -4; dx <= 4; dx += 2)
          if (auto px = window_pixel(window, std::pair{x + dx, y + dy}); px && gold(*px)) {
            star = px;
            return true;
          }
      return false;
    });
    window_pixel(window, *mark(), shot);
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(star.has_value()) << "the mark is laid out beside the date";
  EXPECT_GT((*star)[0], 150);
  EXPECT_LT((*star)[2], 140) << "the star's gold, not the cell's light background";
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
