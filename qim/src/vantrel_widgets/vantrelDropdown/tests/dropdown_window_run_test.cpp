// A dropdown in a real window under the test display: a mouse click opens
// its menu, a click on a row or the arrow keys and Enter choose, and the field
// then shows the choice. Driven from outside with xdotool.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_overlay/window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelDropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;
using namespace vantrel_app::testing;

using Point = std::pair<int, int>;  // window px

/// What the UI thread sees each frame, for the driver thread.
struct Seen {
  // Guards the fields below, which the UI thread writes in frame() while the driver thread polls
  // them. It isn't recursive, so row() must not be called with it held.
  std::mutex mutex;
  std::optional<Point> field;
  std::vector<std::pair<std::string, Point>> rows;  // the open menu's rows
  std::string shown;                                // the field's text
  std::int32_t selected = -1;
  bool menu_open = false;

  // Gives a copy of the row's centre, so the caller can click without holding the lock. With the
  // menu closed the list is empty and the answer is none, which makes this a usable wait
  // condition.
  std::optional<Point> row(const std::string& label) {
    std::lock_guard lock(mutex);
    for (const auto& [l, p] : rows)
      if (l == label) return p;
    return std::nullopt;
  }
};

// Builds a page with one dropdown on it and, frame by frame, copies the widget's state into Seen.
// The host runs on the UI thread and holds only a reference, so Seen must outlive it.
class DropdownHost : public PlainHost {
 public:
  DropdownHost(std::string title, Seen& seen) : PlainHost(std::move(title)), m_seen(seen) {}
  // Both answers stay true and frame() requests a further frame too, so Seen keeps following the
  // widget while no input arrives.
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }

  void build_views(vc::VantrelController& c, app::OverlayHandle* port) override {
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
    auto* overlays = dynamic_cast<vantrel_overlay::window::WindowOverlays*>(port);
    // Without window overlays no dropdown is inserted. frame() returns early on the same
    // condition, so Seen.field stays empty and the driver gives up.
    if (!overlays) return;
    std::vector<DropdownOption> list;
    for (const char* label : {"Daily", "Weekly", "Monthly"}) list.push_back({.value = label, .label = label});
    VantrelDropdown d = VantrelDropdown().with_options(std::move(list)).with_overlay(overlays->handle());
    d.label = "Repeat";
    // A Rect is a centre and a size in units where the window spans -1 to 1, so this field covers
    // x -0.5 to 0.5 and y 0.375 to 0.625.
    m_dropdown = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0.5f, 1.0f, 0.25f}, {},
                                              std::make_unique<VantrelDropdown>(std::move(d)));
  }

  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    vantrel_app::runtime_request_frame();
    auto* overlays = dynamic_cast<vantrel_overlay::window::WindowOverlays*>(port);
    auto* d = vc::controller_widget_as<VantrelDropdown>(c, m_dropdown);
    if (!overlays || !d) return {};
    const auto to_px = [&](const Rect& r) {
      // Gives the rectangle's centre in px and flips y, which points up in widget units. In an 800
      // by 600 viewport the field's centre (0, 0.5) becomes (400, 150).
      return Point{static_cast<int>((r.x + 1) / 2 * c.viewport.width), static_cast<int>((1 - r.y) / 2 * c.viewport.height)};
    };
    std::vector<std::pair<std::string, Point>> rows;
    bool open = false;
    {
      // Held only while the overlay entries are read. The rows go into a local list first, so this
      // lock and Seen's mutex are never held together.
      vantrel_overlay::runtime::RuntimeLock lock(*overlays->handle().runtime);
      const auto& entries = overlays->handle().runtime->entries;
      open = !entries.empty();
      if (open) {
        // Reads the first entry only, which is the menu because the dropdown is the one widget
        // here given an overlay handle.
        for (WidgetId row : vc::controller_children_of(c, entries[0].content)) {
          auto* button = vc::controller_widget_as<vantrel_button::VantrelButton>(c, row);
          const auto b = vc::controller_widget_bounds(c, row);
          if (button && b) rows.emplace_back(button->label, to_px(*b));
        }
      }
    }
    DisplayList field;
    if (const auto b = vc::controller_widget_bounds(c, m_dropdown)) {
      // Renders the field a second time into a scratch list, just to read back the text it paints.
      // The first text in that list is taken as the shown choice.
      d->render(field, b->local(), c.viewport);
      // Ends with this block, before the same mutex is locked again below; holding it any longer
      // would lock it twice on one thread.
      std::lock_guard lock(m_seen.mutex);
      m_seen.field = to_px(*b);
    }
    std::lock_guard lock(m_seen.mutex);
    m_seen.rows = std::move(rows);
    m_seen.menu_open = open;
    // Zero-based index into the options: Daily 0, Weekly 1, Monthly 2.
    m_seen.selected = *d->selected;
    m_seen.shown = field.texts.empty() ? std::string{} : field.texts[0].text;
    return {};
  }

 private:
  Seen& m_seen;
  WidgetId m_dropdown = 0;
};

class DropdownWindowRun : public WindowProgramTest {};

TEST_F(DropdownWindowRun, ChoosesWithTheMouseAndWithKeys) {
  Seen seen;
  // Written by the driver thread and read by the checks only after it has been joined, so these
  // need no lock.
  std::string shown_after_click, shown_after_keys;
  bool opened_by_click = false, reopened = false;
  const std::string shots = std::string(TAVIK_BINARY_DIR) + "/dropdown_run_";
  // Runs on the driver thread. An early return leaves the results at false or empty, which the
  // checks at the end then report.
  const auto drive = [&] {
    std::string window;
    // The predicate also stores the window id it finds, so the last successful poll leaves it
    // ready for the commands below.
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return;
    const auto click = [&](Point p) {
      run_command("xdotool mousemove --window " + window + " " + std::to_string(p.first) + " " +
                  std::to_string(p.second) + " click 1");
    };
    const auto field = [&] {
      std::lock_guard lock(seen.mutex);
      return seen.field;
    };
    // Runs the reader under the lock. frame() writes menu_open and shown under one lock, so a
    // condition on both sees values of the same frame.
    const auto state = [&](auto read) {
      std::lock_guard lock(seen.mutex);
      return read(seen);
    };
    if (!wait_until([&] { return field().has_value(); })) return;
    // The first frames may still be on their way to the screen.
    wait_until([&] {
      const auto px = window_pixel(window, *field());
      // A first channel above 100 is taken as the sign that the field is on screen. The result of
      // the wait is ignored, so a timeout here doesn't end the run.
      return px && (*px)[0] > 100;
    });
    window_pixel(window, *field(), shots + "before.png");

    click(*field());
    // Waits for the row itself and not just for an open menu, because the next click needs its
    // position.
    opened_by_click = wait_until([&] { return seen.row("Weekly").has_value(); });
    if (opened_by_click) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      window_pixel(window, *field(), shots + "menu.png");
      click(*seen.row("Weekly"));
      // Not checked here: after a timeout the text read next differs from "Weekly" and fails the
      // check below.
      wait_until([&] { return state([](Seen& s) { return !s.menu_open && s.shown == "Weekly"; }); });
      shown_after_click = state([](Seen& s) { return s.shown; });
      window_pixel(window, *field(), shots + "after_click.png");
    }

    click(*field());
    reopened = wait_until([&] { return seen.row("Monthly").has_value(); });
    if (reopened) {
      // Three Downs and Return must choose Monthly, the last of the three rows, although Weekly
      // was chosen before.
      for (const char* key : {"Down", "Down", "Down", "Return"}) {
        run_command(std::string("xdotool key --window ") + window + " " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      wait_until([&] { return state([](Seen& s) { return !s.menu_open && s.shown == "Monthly"; }); });
      shown_after_keys = state([](Seen& s) { return s.shown; });
      window_pixel(window, *field(), shots + "after_keys.png");
    }
  };

  const DisplayTurn turn;
  // The driver needs its own thread because program_entry holds the test's thread while the window
  // runs. The Close command it posts last is what lets that call return.
  std::thread driver([&] {
    drive();
    // Also when a step above timed out, so a fault fails the checks instead of hanging.
    vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
  });
  const int status = app::program_entry([&](app::WindowFrameMode mode) {
    app::DesktopApp desktop;
    desktop.make_host = [&](app::WindowFrameMode) { return std::make_unique<DropdownHost>(title, seen); };
    desktop.services.renderer = vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
    desktop.services.create_overlays = [] {
      return std::make_unique<vantrel_overlay::window::WindowOverlays>(vantrel_overlay::runtime::overlay_runtime_new());
    };
    return app::run_desktop_app(mode, std::move(desktop));
  });
  // Joined before the checks, since the driver writes the locals they read; after this even
  // seen.selected can be read without the mutex.
  driver.join();

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(opened_by_click) << "a click on the field opens its menu";
  EXPECT_EQ(shown_after_click, "Weekly");
  EXPECT_TRUE(reopened);
  EXPECT_EQ(shown_after_keys, "Monthly");
  EXPECT_EQ(seen.selected, 2);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_dropdown
