// A dialog over a page in a real window under the test display: the GPU
// renderer draws it, the keyboard reaches it through the window's event
// handler, and the page is looked at from outside before and after.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_overlay::window {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;
using vantrel_app::testing::run_command;
using vantrel_app::testing::window_pixel;

// A page pixel close to the window's corner, away from the dialog, so a change in its colour comes
// from the dimming and not from the dialog's own surface.
constexpr std::pair<int, int> kCorner{10, 10};

// Compares red only and asks for a drop of more than 40 levels: against 230, a value of 189 is
// darker and 190 is not. A missing sample is never darker.
bool darker(const std::optional<std::array<int, 3>>& a, const std::optional<std::array<int, 3>>& b) {
  return a && b && (*a)[0] < (*b)[0] - 40;
}

// The script's steps in order; frame() handles one phase per call and moves on when its condition
// holds or, in the waiting steps, when time runs out.
enum class Phase { Start, Dimming, Tabbed, Escaped, Done };

// What the host observed. It belongs to the test body, because the host is gone by the time the
// expectations read it.
struct Seen {
  // The process id keeps the title search from matching the window of another test process.
  std::string title = "tavik overlay run " + std::to_string(::getpid());
  std::optional<std::array<int, 3>> before, dimmed, after;
  bool tab_focused_button = false;
  bool closed_by_escape = false;
  Phase phase = Phase::Start;
  // Each step's limit, on the clock: frames come as fast as the display allows.
  vantrel_app::testing::StepDeadline step;
};

// Plays the script from inside the window's own frame callback, recording results in Seen instead
// of asserting there.
class DialogHost : public vantrel_app::testing::PlainHost {
 public:
  explicit DialogHost(Seen& seen) : PlainHost(seen.title), m_seen(seen) {}
  // The script advances only in frame(), so frames have to keep coming even when nothing on the
  // page changes.
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{640.0, 480.0}; }
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    // Centred at 0 with a size of 2, the page covers the whole window from -1 to 1 on both axes.
    vc::controller_insert_widget(c, std::nullopt, vantrel_widgets::Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_widgets::vantrel_page::VantrelPage>(
                                     vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    // Null when the port is some other kind of overlay host; the script then stays where it is.
    auto* overlays = dynamic_cast<WindowOverlays*>(port);
    // Looked up until found, not at every frame: an xdotool run per frame
    // slows a loaded machine's frames to a crawl.
    if (m_window.empty()) m_window = run_command("xdotool search --onlyvisible --name '" + m_seen.title + "' 2>/dev/null");
    const std::string& window = m_window;
    // Asked for before the early return, so the search for the window is repeated on a later
    // frame.
    vantrel_app::runtime_request_frame();
    if (!overlays || window.empty()) return {};
    const std::string shots = std::string(TAVIK_BINARY_DIR) + "/overlay_run_";
    switch (m_seen.phase) {
      case Phase::Start:
        // The first frame may still be on its way.
        vantrel_app::testing::wait_until([&] {
          // The page's 0.9 grey is about 230 of 255, so a red value above 100 shows that the page,
          // not a still black window, has been captured.
          m_seen.before = window_pixel(window, kCorner, shots + "before.png");
          return m_seen.before && (*m_seen.before)[0] > 100;
        });
        // Opened only after the clear page was sampled, as that sample is the reference for both
        // later ones.
        m_dialog = dialog::overlay_open_dialog(overlays->handle(), dialog::application_dialog_spec(), content());
        m_seen.phase = Phase::Dimming;
        m_seen.step.restart();
        break;
      case Phase::Dimming:
        // Frames reach the screen after this update: look (bounded) until the dimmed one is there.
        m_seen.dimmed = window_pixel(window, kCorner);
        // When the deadline passes, the script still goes on with the last sample, and the
        // expectations at the end report the failure.
        if ((darker(m_seen.dimmed, m_seen.before) || m_seen.step.passed())) {
          window_pixel(window, kCorner, shots + "dialog.png");
          std::system(("xdotool key --window " + window + " Tab").c_str());
          m_seen.phase = Phase::Tabbed;
          m_seen.step.restart();
        }
        break;
      case Phase::Tabbed:
        // The page holds no button, so a focused one shows that Tab travelled through the window
        // into the dialog.
        if (c.focused && vc::controller_widget_as<vantrel_widgets::vantrel_button::VantrelButton>(c, *c.focused)) {
          m_seen.tab_focused_button = true;
          std::system(("xdotool key --window " + window + " Escape").c_str());
          m_seen.phase = Phase::Escaped;
          m_seen.step.restart();
        } else if (m_seen.step.passed()) {
          // tab_focused_button stays false here, which fails the test later.
          m_seen.phase = Phase::Escaped;
        }
        break;
      case Phase::Escaped:
        if (runtime::overlay_is_open(overlays->handle(), m_dialog)) break;
        // Recorded as soon as the dialog is no longer open; the pixel may need further frames to
        // brighten, so this phase repeats until it does or time runs out.
        m_seen.closed_by_escape = true;
        m_seen.after = window_pixel(window, kCorner);
        if ((m_seen.after && !darker(m_seen.after, m_seen.before)) || m_seen.step.passed()) {
          window_pixel(window, kCorner, shots + "after.png");
          m_seen.phase = Phase::Done;
          // Closing the window ends the run, which lets the test body go on to its expectations.
          vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
        }
        break;
      case Phase::Done: break;
    }
    return {};
  }

 private:
  static dialog::DialogContent content() {
    dialog::DialogContent d;
    d.title = "Leave this page?";
    d.has_title = true;
    d.body = std::string("Changes you made will not be saved.");
    d.has_buttons = true;
    d.buttons = {dialog::DialogButton{.label = "Stay", .closes = true},
                 dialog::DialogButton{.label = "Leave", .closes = true, .is_default = true}};
    return d;
  }
  // Must outlive the host, which writes through it on every step.
  Seen& m_seen;
  runtime::OverlayId m_dialog = 0;
  std::string m_window;
};

TEST(OverlayWindowRun, DialogDimsThePageTakesTabAndClosesOnEscape) {
  Seen seen;
  const auto run = vantrel_app::testing::run_on_own_display([&](app::DesktopApp& desktop) {
    desktop.make_host = [&](app::WindowFrameMode) { return std::make_unique<DialogHost>(seen); };
    desktop.services.renderer = vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
    desktop.services.create_overlays = [] { return std::make_unique<WindowOverlays>(runtime::overlay_runtime_new()); };
  });
  // No status means that no display could be started, which says nothing about overlays, so the
  // test is skipped.
  if (!run.status) GTEST_SKIP() << run.skipped;

  EXPECT_EQ(*run.status, 0);
  // The samples are dereferenced below, so a missing one has to stop the test here.
  ASSERT_TRUE(seen.before);
  ASSERT_TRUE(seen.dimmed);
  ASSERT_TRUE(seen.after);
  for (int ch = 0; ch < 3; ++ch) {
    // Unlike darker(), this covers all three channels: dimming must take more than 40 levels from
    // each, and closing must bring each back to within 3.
    EXPECT_LT((*seen.dimmed)[ch], (*seen.before)[ch] - 40) << "the page is dimmed under the dialog";
    EXPECT_NEAR((*seen.after)[ch], (*seen.before)[ch], 3) << "the page is clear again";
  }
  EXPECT_TRUE(seen.tab_focused_button);
  EXPECT_TRUE(seen.closed_by_escape);
}

}  // namespace
}  // namespace qim::vantrel_overlay::window
