/*
 * Checks the activity line that a controller with metrics on logs about its work. Capture collects
 * those lines from the log, and the tests move the fixture's clock by hand. A due line is written,
 * and the counts start over, inside controller_build_scene, so time that passes without a build
 * reports nothing.
 */
#include "vantrel_controller/activity.h"

#include <gtest/gtest.h>

#include "base/log.h"
#include "probe_widget.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/scene_build.h"

namespace qim::vantrel_controller {
namespace {

using namespace std::chrono_literals;
using testing::Fixture;

// The log's sink and level outlast a test, so the destructor resets them; the sink also holds
// `this`. Declared before the fixture, a Capture outlives it.
struct Capture {
  std::vector<std::string> lines;
  Capture() {
    log::set_max_level(log::Level::Info);
    log::set_sink([this](const log::Record& r) {
      if (r.message.rfind("controller activity: ", 0) == 0) lines.emplace_back(r.message);
    });
  }
  ~Capture() {
    log::set_sink({});
    log::set_max_level(log::Level::Error);
  }
};

// Builds a frame every 100 ms for `seconds`, invalidating the widget each time.
void run(Fixture& f, WidgetId id, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    f.now += 100ms;
    controller_invalidate(f.c.operator*(), id);
    controller_build_scene(*f.c);
  }
}

TEST(Activity, OneLineASecondWithMetricsAndNoneWithout) {
  for (bool metrics : {true, false}) {
    SCOPED_TRACE(metrics);
    Capture capture;
    Fixture f;
    f.c->metrics = metrics;
    // Starting the interval now makes lines fall due at frames 10, 20 and 30 of the 30 built.
    f.c->activity.started = f.now;
    const WidgetId id = f.mount(std::nullopt, {0, 0, 2, 2}).id;
    run(f, id, 3);
    EXPECT_EQ(capture.lines.size(), metrics ? 3u : 0u);
    if (metrics) {
      // The second line covers ten frames clear of the mount, so each count is exactly ten.
      const std::string& line = capture.lines[1];
      // Each frame's one repainted widget is taken into the scene in place.
      EXPECT_NE(line.find("scene_rebuilds=0 scene_patches=10 "), std::string::npos) << line;
      EXPECT_NE(line.find("node_scene=10 "), std::string::npos) << line;
      EXPECT_NE(line.find("dirty_widgets=[Probe=10]"), std::string::npos) << line;
      EXPECT_NE(line.find("widget_counts=[Probe=1]"), std::string::npos) << line;
      EXPECT_NE(line.find("scene_version="), std::string::npos);
    }
  }
}

TEST(Activity, IdleControllerWritesNothingAndABurstIsReportedAtTheNextBuild) {
  Capture capture;
  Fixture f;
  f.c->metrics = true;
  const WidgetId id = f.mount(std::nullopt, {0, 0, 2, 2}).id;
  controller_build_scene(*f.c);
  f.now += 2s;
  controller_build_scene(*f.c);  // reports the mount's work
  capture.lines.clear();
  for (int i = 0; i < 50; ++i) {
    f.now += 1s;
    controller_build_scene(*f.c);
  }
  EXPECT_TRUE(capture.lines.empty());
  // Five marks on one widget count five times, though a single build takes them in.
  for (int i = 0; i < 5; ++i) controller_invalidate(*f.c, id);
  f.now += 1s;
  controller_build_scene(*f.c);
  ASSERT_EQ(capture.lines.size(), 1u);
  EXPECT_NE(capture.lines[0].find("node_scene=5 "), std::string::npos);
}

TEST(Activity, MetricsSwitchValues) {
  struct Case {
    const char* value;
    bool on;
  } cases[] = {{"1", true},  {"on", true},  {"yes", true},     {"true", true}, {"TRUE", true}, {" Yes\n", true},
               {"0", false}, {"off", false}, {"true1", false}, {"", false},    {nullptr, false}};
  // Case and surrounding white space are ignored, but the word must match whole: `true1` is off,
  // as is a null value.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.value ? k.value : "(unset)");
    EXPECT_EQ(metrics_switch_on(k.value), k.on);
  }
}

TEST(Activity, BelowInfoTheRecordStillResets) {
  Fixture f;
  log::set_max_level(log::Level::Error);
  f.c->metrics = true;
  const WidgetId id = f.mount(std::nullopt, {0, 0, 2, 2}).id;
  controller_invalidate(*f.c, id);
  f.now += 2s;
  // The line is not written at Error level, yet the build must still zero the counts and move the
  // start to now.
  controller_build_scene(*f.c);
  EXPECT_EQ(f.c->activity.node_scene, 0u);
  EXPECT_EQ(f.c->activity.started, f.now);
}

}  // namespace
}  // namespace qim::vantrel_controller
