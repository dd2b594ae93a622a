// A dropdown in a real window under the test display: a mouse click opens
// its menu, a click on a row or the arrow keys and Enter choose, and the field
// then shows the choice. Driven from outside with xdotool.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim::vantrel_widgets::vantrel_dropdown {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;
using namespace vantrel_app::testing;

using Point = std::pair<int, int>;  // window px

/// What the UI thread sees each frame, for the driver thread.
struct Seen {
  // Guards the plain fields below, which the UI thread writes and the driver thread reads. The
  // frame counter is atomic and needs no lock.
  std::mutex mutex;
  // Empty until the dropdown has first been laid out, and never cleared after that.
  std::optional<Point> field;
  std::vector<std::pair<std::string, Point>> rows;  // the open chooser's buttons and list rows
  std::string shown;                                // the field's text
  std::int32_t selected = -1;
  bool menu_open = false;
  bool typing = false;  // a text field has the focus
  std::atomic<int> frames{0};

  // Gives the position from the latest published frame, or nothing when no such row is shown. It
  // takes the mutex itself, so a caller must not hold it already.
  std::optional<Point> row(const std::string& label) {
    std::lock_guard lock(mutex);
    for (const auto& [l, p] : rows)
      if (l == label) return p;
    return std::nullopt;
  }
};

// Builds a page with one dropdown and publishes what it shows after each frame. It keeps a
// reference to Seen, which therefore has to outlive the run.
class DropdownHost : public PlainHost {
 public:
  DropdownHost(std::string title, Seen& seen, bool searchable)
      : PlainHost(std::move(title)), m_seen(seen), m_searchable(searchable) {}
  // This and is_animating stay true so that frames keep coming when nothing moves. The driver's
  // waits depend on fresh state and a rising frame count.
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }

  void build_views(vc::VantrelController& c, app::OverlayHandle* port) override {
    // The window spans -1 to 1 both ways, so a size of 2 by 2 covers it all.
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
    auto* overlays = dynamic_cast<vantrel_overlay::window::WindowOverlays*>(port);
    // With no overlays there is no dropdown either. No field position is then published, and
    // window_shown gives up with an empty name.
    if (!overlays) return;
    std::vector<DropdownOption> list;
    // The order fixes the indices the tests expect: Daily 0, Weekly 1, Monthly 2.
    for (const char* label : {"Daily", "Weekly", "Monthly"}) list.push_back({.value = label, .label = label});
    VantrelDropdown d = VantrelDropdown().with_options(std::move(list)).with_overlay(overlays->handle());
    d.label = "Repeat";
    d.searchable = m_searchable;
    // Half the window wide and an eighth of it high, centred a quarter of the way down.
    m_dropdown = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0.5f, 1.0f, 0.25f}, {},
                                              std::make_unique<VantrelDropdown>(std::move(d)));
  }

  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    // Asks for the next frame before anything can return early, so the chain of frames does not
    // break.
    vantrel_app::runtime_request_frame();
    ++m_seen.frames;
    auto* overlays = dynamic_cast<vantrel_overlay::window::WindowOverlays*>(port);
    auto* d = vc::controller_widget_as<VantrelDropdown>(c, m_dropdown);
    if (!overlays || !d) return {};
    // Turns the centre of a rectangle, with y pointing up, into pixels from the top left. In an
    // 800 by 600 viewport (0, 0.5) becomes (400, 150).
    const auto to_px = [&](const Rect& r) {
      return Point{static_cast<int>((r.x + 1) / 2 * c.viewport.width), static_cast<int>((1 - r.y) / 2 * c.viewport.height)};
    };
    std::vector<std::pair<std::string, Point>> rows;
    bool open = false;
    {
      // The entries are read only under the runtime's lock. The block ends before the mutex of
      // Seen is taken, so the two locks are never held together.
      vantrel_overlay::runtime::RuntimeLock lock(*overlays->handle().runtime);
      const auto& entries = overlays->handle().runtime->entries;
      open = !entries.empty();
      if (open) {
        std::vector<WidgetId> ids;
        vc::controller_collect_subtree(c, entries[0].root, ids);
        for (WidgetId w : ids) {
          const auto b = vc::controller_widget_bounds(c, w);
          // Widgets without bounds or not currently shown are left out. That is how a row filtered
          // away by the search disappears for the driver.
          if (!b || !vc::controller_shown_chain(c, w)) continue;
          if (auto* button = vc::controller_widget_as<vantrel_button::VantrelButton>(c, w)) {
            rows.emplace_back(button->label, to_px(*b));
          } else if (auto* tile = vc::controller_widget_as<vantrel_list_tile::VantrelListTile>(c, w)) {
            rows.emplace_back(tile->title, to_px(*b));
          } else if (auto* input = vc::controller_widget_as<vantrel_text_input::VantrelTextInput>(c, w)) {
            // An input is listed under its placeholder, so the driver can ask for "Search" just as
            // it asks for a row.
            rows.emplace_back(input->placeholder, to_px(*b));
          }
        }
      }
    }
    DisplayList field;
    if (const auto b = vc::controller_widget_bounds(c, m_dropdown)) {
      // Renders into a list of its own, only to read back the text the field would show.
      d->render(field, b->local(), c.viewport);
      // This lock ends with the block. The same mutex is taken again just below, and holding it
      // until then would deadlock.
      std::lock_guard lock(m_seen.mutex);
      m_seen.field = to_px(*b);
    }
    // Everything from here on is published under one lock, so the driver cannot see a closed menu
    // paired with the text of an earlier frame.
    std::lock_guard lock(m_seen.mutex);
    m_seen.rows = std::move(rows);
    m_seen.menu_open = open;
    m_seen.typing = c.focused && vc::controller_widget_as<vantrel_text_input::VantrelTextInput>(c, *c.focused);
    m_seen.selected = *d->selected;
    m_seen.shown = field.texts.empty() ? std::string{} : field.texts[0].text;
    return {};
  }

 private:
  Seen& m_seen;
  bool m_searchable = false;
  WidgetId m_dropdown = 0;
};

// The program runs on the test's own thread while a second thread plays the user. The two meet
// only in Seen and in the close command.
class DropdownWindowRun : public WindowProgramTest {
 protected:
  /// Runs the program with a dropdown while `drive` acts on it from outside; the window closes after.
  int run(Seen& seen, bool searchable, const std::function<void()>& drive) {
    // A title of its own per run, so a window of an earlier run still closing is never the one driven.
    title += searchable ? " search" : " menu";
    // A display of its own: under a loaded parallel run, another test's window
    // could otherwise lie over this one and take the clicks and keys.
    PrivateDisplay display;
    if (display.name().empty()) {
      ADD_FAILURE() << "Xvfb could not start a display of its own";
      // No program has run, and -1 makes the status check in the test fail as well.
      return -1;
    }
    // Set before the driver thread starts, so the window and the xdotool commands use the same
    // display.
    ScopedEnv own_display{"DISPLAY", display.name().c_str()};
    std::thread driver([&] {
      drive();
      // Also when a step timed out, so a fault fails the checks instead of hanging.
      vantrel_app::runtime_post_window_command({.kind = vantrel_app::WindowCommandKind::Close});
    });
    // Blocks until the window has closed, which the driver asks for as its last act.
    const int status = app::program_entry([&](app::WindowFrameMode mode) {
      app::DesktopApp desktop;
      desktop.make_host = [&](app::WindowFrameMode) { return std::make_unique<DropdownHost>(title, seen, searchable); };
      desktop.services.renderer =
          vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
      desktop.services.create_overlays = [] {
        return std::make_unique<vantrel_overlay::window::WindowOverlays>(vantrel_overlay::runtime::overlay_runtime_new());
      };
      return app::run_desktop_app(mode, std::move(desktop));
    });
    // The driver writes to local variables of the test. Joining it here lets the test read them
    // without a lock afterwards.
    driver.join();
    // Lets a later test in the same process enter the program again.
    app::reset_program_entry_state_for_tests();
    return status;
  }
  /// Waits for the window and its first drawn frame; empty when it never came.
  std::string window_shown(Seen& seen) {
    std::string window;
    if (!wait_until([&] { return !(window = visible_window(title)).empty(); })) return {};
    if (!wait_until([&] { return field(seen).has_value(); })) return {};
    // The result is not checked: if the pixel stays dark, the window is still returned and the
    // later checks decide.
    wait_until([&] {
      const auto px = window_pixel(window, *field(seen));
      return px && (*px)[0] > 100;
    });
    return window;
  }
  static std::optional<Point> field(Seen& seen) {
    std::lock_guard lock(seen.mutex);
    return seen.field;
  }
  // The coordinates are relative to the window, like the points in Seen. Moving and clicking in
  // one command keeps them in order.
  static void click(const std::string& window, Point p) {
    run_command("xdotool mousemove --window " + window + " " + std::to_string(p.first) + " " +
                std::to_string(p.second) + " click --delay 0 1");
  }
  // Waits until the menu is closed and the field shows the wanted text. After a timeout it returns
  // the text as it stands, so the failed check prints what was really there.
  static std::string shown_when_closed(Seen& seen, const std::string& want) {
    const auto state = [&] {
      std::lock_guard lock(seen.mutex);
      return std::pair{seen.menu_open, seen.shown};
    };
    wait_until([&] { return state() == std::pair{false, want}; });
    return state().second;
  }
  const std::string shots = std::string(TAVIK_BINARY_DIR) + "/dropdown_run_";
};

TEST_F(DropdownWindowRun, SearchesTypedTextAndConfirmsTheRow) {
  Seen seen;
  std::string shown;
  bool opened = false, filtered = false;
  const int status = run(seen, true, [&] {
    const std::string window = window_shown(seen);
    if (window.empty()) return;
    click(window, *field(seen));
    // All three must be there: an option, the confirm button and the search input.
    opened = wait_until([&] { return seen.row("Daily") && seen.row("OK") && seen.row("Search"); });
    if (!opened) return;
    wait_frames(seen.frames, 10);  // the open list is on the screen
    window_pixel(window, *field(seen), shots + "list.png");
    click(window, *seen.row("Search"));  // the dialog opens with no field focused
    // Keys sent before the input has the focus would not reach it.
    wait_until([&] {
      std::lock_guard lock(seen.mutex);
      return seen.typing;
    });
    // The leading space and the capitals are deliberate input: the search has to find "Monthly" in
    // spite of both.
    run_command("xdotool type --window " + window + " --delay 50 ' MONTH'");
    // Monthly was listed before any typing, so only the absence of Daily shows that the filter
    // worked.
    filtered = wait_until([&] { return seen.row("Monthly").has_value() && !seen.row("Daily").has_value(); });
    wait_frames(seen.frames, 10);
    window_pixel(window, *field(seen), shots + "search.png");
    if (!filtered) return;
    // The position is looked up again, since filtering can move the row. Clicking it is only half
    // the choice, which OK then confirms.
    click(window, *seen.row("Monthly"));
    click(window, *seen.row("OK"));
    shown = shown_when_closed(seen, "Monthly");
    window_pixel(window, *field(seen), shots + "searched.png");
  });

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(opened) << "a click on the field opens the list dialog";
  EXPECT_TRUE(filtered) << "typing narrows the list to the matching row";
  EXPECT_EQ(shown, "Monthly");
  // Read without the lock, as both the program and the driver have finished by now.
  EXPECT_EQ(seen.selected, 2);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(DropdownWindowRun, ChoosesWithTheMouseAndWithKeys) {
  Seen seen;
  std::string after_click, after_keys;
  bool opened = false, reopened = false;
  const int status = run(seen, false, [&] {
    const std::string window = window_shown(seen);
    if (window.empty()) return;
    window_pixel(window, *field(seen), shots + "before.png");
    click(window, *field(seen));
    opened = wait_until([&] { return seen.row("Weekly").has_value(); });
    if (!opened) return;
    wait_frames(seen.frames, 10);
    window_pixel(window, *field(seen), shots + "menu.png");
    click(window, *seen.row("Weekly"));
    after_click = shown_when_closed(seen, "Weekly");
    window_pixel(window, *field(seen), shots + "after_click.png");

    // Opened by mouse, the menu starts with no row focused. The three Down keys therefore pass
    // Daily and Weekly and stop at Monthly, although Weekly is the current choice.
    click(window, *field(seen));
    reopened = wait_until([&] { return seen.row("Monthly").has_value(); });
    if (!reopened) return;
    for (const char* key : {"Down", "Down", "Down", "Return"}) {
      run_command(std::string("xdotool key --window ") + window + " " + key);
      wait_frames(seen.frames, 2);  // the key was taken before the next comes
    }
    after_keys = shown_when_closed(seen, "Monthly");
    window_pixel(window, *field(seen), shots + "after_keys.png");
  });

  EXPECT_EQ(status, 0);
  EXPECT_TRUE(opened) << "a click on the field opens its menu";
  EXPECT_EQ(after_click, "Weekly");
  EXPECT_TRUE(reopened);
  EXPECT_EQ(after_keys, "Monthly");
  EXPECT_EQ(seen.selected, 2);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_dropdown
