#include <gtest/gtest.h>

#include "base/outside_dialog.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/timing.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"

namespace qim::vantrel_widgets::vantrel_spinner {
namespace {

using namespace std::chrono;

TEST(Spinner, RedrawsThreeTimesPerStepAtMostAbout120Hz) {
  struct Case {
    milliseconds period;
    nanoseconds want;
  } cases[] = {
      {milliseconds(72), milliseconds(24)},
      {milliseconds(20), nanoseconds(8'333'333)},
      {milliseconds(27), milliseconds(9)},
      {milliseconds(0), nanoseconds(8'333'333)},
      {milliseconds(3000), milliseconds(1000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period.count());
    VantrelSpinner s;
    s.style.period = c.period;
    const Instant now{seconds(100)};
    s.clock = [now] { return now; };
    EXPECT_EQ(*s.next_deadline() - now, c.want);
  }
}

TEST(Spinner, BehindAnOutsideDialogRedrawsOnWholeStepsAtMost8Hz) {
  struct Case {
    milliseconds period;
    nanoseconds want;
  } cases[] = {
      {milliseconds(72), milliseconds(144)},
      {milliseconds(20), milliseconds(140)},
      {milliseconds(125), milliseconds(125)},
      {milliseconds(150), milliseconds(150)},
      {milliseconds(3000), milliseconds(3000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.period.count());
    VantrelSpinner s;
    s.style.period = c.period;
    const Instant now{seconds(100)};
    s.clock = [now] { return now; };
    {
      const base::OutsideDialogScope outer, inner;
      EXPECT_EQ(*s.next_deadline() - now, c.want);
    }
    // Closed again: three repaints a step.
    EXPECT_EQ(*s.next_deadline() - now, VantrelSpinner::redraw_interval(c.period));
  }
}

TEST(Spinner, ControllerRepaintsItWhenItsDeadlineIsDue) {
  using namespace vantrel_controller;
  auto c = controller_new({400, 400, 1});
  Instant now{seconds(50)};
  c->clock = [&] { return now; };
  auto spinner = std::make_unique<VantrelSpinner>();
  spinner->clock = [&] { return now; };
  const WidgetId id = controller_insert_widget(*c, std::nullopt, Rect{0, 0, 0.5f, 0.5f}, {}, std::move(spinner));
  controller_build_scene(*c);
  EXPECT_EQ(controller_entry(*c, id)->next_deadline, now + milliseconds(24));
  EXPECT_FALSE(controller_entry(*c, id)->widget_scene_dirty);
  now += milliseconds(30);
  controller_tick(*c, now);
  EXPECT_TRUE(controller_entry(*c, id)->widget_scene_dirty);
  controller_build_scene(*c);
  EXPECT_EQ(controller_entry(*c, id)->next_deadline, now + milliseconds(24));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_spinner
