// A drawer over a page in a real window under a display of the test's own:
// it opens over a scrim, the GPU renderer draws it, and a click on the scrim
// closes it through the drawer's own close path. The window is looked at from
// outside before, while open and after.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelDrawer/vantrel_drawer.h"
#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;
using vantrel_app::testing::window_pixel;

// The drawer covers the first 300 of the 640 columns, so the probe at x 150 lands on its surface
// and the one at x 500 on the scrim alone.
constexpr int kWidth = 640, kHeight = 480, kDrawerWidth = 300;
constexpr std::pair<int, int> kInDrawer{150, 300};  // below the dismiss button
constexpr std::pair<int, int> kOnScrim{500, 240};
using Pixel = std::optional<std::array<int, 3>>;

// The drawer's 0.15 red against 0.7 blue passes by a wide margin, while the grey page has equal
// channels and fails, with or without the scrim's darkening. A pixel that could not be read counts
// as not blue.
bool bluish(const Pixel& p) { return p && (*p)[2] > (*p)[0] + 60; }
// A missing pixel matches nothing, not even another missing one, so a failed screen read cannot
// pass for a restored page. The slack is 3 steps per channel.
bool near(const Pixel& a, const Pixel& b) {
  if (!a || !b) return false;
  for (int ch = 0; ch < 3; ++ch)
    if (std::abs((*a)[ch] - (*b)[ch]) > 3) return false;
  return true;
}

// Phases advance in this order from frame(), at most one per call, and a phase whose condition is
// not met yet is simply tried again in a later frame.
enum class Phase { Start, Opening, Clicked, Done };

// Filled in by the host during the run and read by the test afterwards, so the test owns it and
// the host holds a reference.
struct Seen {
  // The process id keeps the title distinct between test processes running at once; the window is
  // looked up by this title.
  std::string title = "tavik drawer run " + std::to_string(::getpid());
  Pixel before_drawer, before_scrim, open_drawer, after_drawer, after_scrim;
  bool hidden_by_close = false;
  Phase phase = Phase::Start;
};

// Drives the whole scenario from frame(): photograph the page, open the drawer, click the scrim,
// wait for the page to return, close the window.
class DrawerHost : public vantrel_app::testing::PlainHost {
 public:
  explicit DrawerHost(Seen& seen) : PlainHost(seen.title), m_seen(seen) {}
  // Frames must keep coming although nothing on screen changes, because the phases advance by
  // polling.
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{kWidth, kHeight}; }
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle*, const app::HostFrameInput&) override {
    // Asked for before the early return below, so polling goes on while the window has not been
    // found yet.
    vantrel_app::runtime_request_frame();
    if (m_window.empty()) m_window = vantrel_app::testing::visible_window(m_seen.title);
    if (m_window.empty()) return {};
    // Looking costs the UI thread a screen dump: look a few times a second, not every frame.
    const auto now = std::chrono::steady_clock::now();
    // m_next_look starts at the clock's zero point, so the first frame with a window looks at
    // once.
    const bool look = now >= m_next_look;
    if (look) m_next_look = now + std::chrono::milliseconds(200);
    switch (m_seen.phase) {
      case Phase::Start:
        if (!look) break;
        m_seen.before_drawer = window_pixel(m_window, kInDrawer);
        // The page's 0.9 grey is far above 100 in red; a darker pixel means the page has not been
        // drawn, and taking it as the reference would spoil the later comparison.
        if (!m_seen.before_drawer || (*m_seen.before_drawer)[0] < 100) break;  // the first frame is on its way
        m_seen.before_scrim = window_pixel(m_window, kOnScrim);
        // Both reference pixels are taken before this call, while the bare page still shows at the
        // two places.
        open(c);
        m_seen.phase = Phase::Opening;
        break;
      case Phase::Opening:
        if (!look) break;
        m_seen.open_drawer = window_pixel(m_window, kInDrawer);
        if (bluish(m_seen.open_drawer)) {
          // Coordinates are relative to the window. The command runs to its end here, but the
          // click it causes is handled by a later pass of the event loop, hence a separate phase
          // to wait for it.
          std::system(("xdotool mousemove --window " + m_window + " " + std::to_string(kOnScrim.first) + " " +
                       std::to_string(kOnScrim.second) + " click --delay 0 1")
                          .c_str());
          m_seen.phase = Phase::Clicked;
        }
        break;
      case Phase::Clicked: {
        const vc::MountedWidget* drawer = vc::controller_entry(c, m_drawer);
        // The close hides the drawer and keeps its entry, so the test is on `visible`;
        // hidden_by_close makes the scrim's removal happen once.
        if (drawer && !drawer->visible && !m_seen.hidden_by_close) {
          m_seen.hidden_by_close = true;
          vc::controller_remove_subtree(c, m_scrim);  // the shell's part: the scrim goes with its drawer
        }
        // Right after hiding, the screen may still show the previous frame. The phase is therefore
        // kept, with a new look every 200 ms, until both pixels match their references.
        if (!m_seen.hidden_by_close || !look) break;
        m_seen.after_drawer = window_pixel(m_window, kInDrawer);
        m_seen.after_scrim = window_pixel(m_window, kOnScrim);
        if (near(m_seen.after_drawer, m_seen.before_drawer) && near(m_seen.after_scrim, m_seen.before_scrim)) {
          m_seen.phase = Phase::Done;
          vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
        }
        break;
      }
      case Phase::Done: break;
    }
    return {};
  }

 private:
  void open(vc::VantrelController& c) {
    auto drawer = std::make_unique<VantrelDrawer>(DrawerSide::FromRect);
    drawer->surface_colour = Rgba{0.15f, 0.25f, 0.7f, 1.0f};
    // Taken before the drawer is moved into the controller. Being weak, it lets the scrim outlive
    // the drawer without keeping the shared state alive, and a tap then does nothing.
    std::weak_ptr<DrawerShared> shared = drawer->shared;
    auto scrim = std::make_unique<vantrel_overlay_barrier::VantrelOverlayBarrier>(
        vantrel_theme::Rgba{0, 0, 0, 0.5f}, std::chrono::steady_clock::now());
    scrim->tap_action = [shared] {
      if (auto s = shared.lock()) drawer_dismiss(*s);
    };
    m_scrim = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {}, std::move(scrim));
    // In window units the width is 2 * 300 / 640 = 0.9375 and the centre -1 + 0.46875 = -0.53125,
    // which puts the left edge exactly at -1.
    const float w = 2.0f * kDrawerWidth / kWidth;
    m_drawer = vc::controller_insert_widget(c, std::nullopt, Rect{-1.0f + w * 0.5f, 0.0f, w, 2.0f}, {},
                                            std::move(drawer));
  }
  Seen& m_seen;
  // Valid from open() on; the Clicked phase that uses them cannot be reached before it.
  WidgetId m_scrim = 0, m_drawer = 0;
  std::string m_window;
  std::chrono::steady_clock::time_point m_next_look{};
};

TEST(DrawerWindowRun, OpensOverAScrimAndAClickOnTheScrimClosesIt) {
  // Declared ahead of the run because the host factory captures it by reference.
  Seen seen;
  const auto run = vantrel_app::testing::run_on_own_display([&](app::DesktopApp& desktop) {
    desktop.make_host = [&](app::WindowFrameMode) { return std::make_unique<DrawerHost>(seen); };
    desktop.services.renderer = vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
  }, std::chrono::seconds(90));  // a loaded machine renders slowly under the software GL
  // No status means the run could not take place, and the checks below would have nothing to
  // judge.
  if (!run.status) GTEST_SKIP() << run.skipped;

  EXPECT_EQ(*run.status, 0);
  EXPECT_TRUE(bluish(seen.open_drawer)) << "the drawer's surface is on screen";
  EXPECT_TRUE(seen.hidden_by_close) << "the click on the scrim closed the drawer";
  EXPECT_TRUE(near(seen.after_drawer, seen.before_drawer)) << "the page shows again where the drawer was";
  EXPECT_TRUE(near(seen.after_scrim, seen.before_scrim));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_drawer
