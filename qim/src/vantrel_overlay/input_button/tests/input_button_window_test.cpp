// A telephone field in a real window under the test display: a click opens
// its dialog, the number is typed into the dialog's field, Set confirms,
// and the field shows the stored number. Screenshots are kept beside the build.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "vantrel_app/tests/test_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_app/overlay_window/tests/window_run.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

namespace vc = vantrel_controller;
namespace app = vantrel_app::runtime;
using vantrel_app::testing::window_pixel;

// One phase is handled per frame, in this order. Running out of time in Opening or Typing jumps to
// Done, while in Confirming it still goes on to Shown, so the field's text is recorded either way.
enum class Phase { Start, Opening, Typing, Confirming, Shown, Done };

// Carries results out of the window run. The test owns it and reads it after the host is gone.
struct Seen {
  // The process id keeps the titles of runs going on at the same time apart.
  std::string title = "tavik input button run " + std::to_string(::getpid());
  FieldBinding binding;
  bool dialog_opened = false, typed = false;
  std::string shown;
  Phase phase = Phase::Start;
  int waits = 0;  // frames since the field was repainted
  // Each step's limit, on the clock: frames come as fast as the display allows.
  vantrel_app::testing::StepDeadline step;
};

// The window pixel at the centre of a widget.
std::pair<int, int> pixel_of(vc::VantrelController& c, WidgetId id) {
  const Rect r = *vc::controller_widget_bounds(c, id);
  const auto& v = vc::controller_viewport(c);
  // Units run from -1 to 1 with y upwards, pixels from the top left with y downwards, hence 1 - y.
  // In an 800 x 600 viewport, (0, 0.5) becomes pixel (400, 150).
  return {static_cast<int>((r.x + 1.0f) * 0.5f * v.width), static_cast<int>((1.0f - r.y) * 0.5f * v.height)};
}

// Searches the last overlay entry for a button labelled "Set" and gives nothing while no overlay
// is open. The match is on the English label, so it relies on the dialog showing English texts.
std::optional<WidgetId> find_set_button(vc::VantrelController& c,
                                        const std::vector<vantrel_overlay::runtime::OverlayEntry>& entries) {
  if (entries.empty()) return std::nullopt;
  std::vector<WidgetId> ids;
  vc::controller_collect_subtree(c, entries.back().root, ids);
  for (WidgetId id : ids) {
    // The typed lookup gives null for widgets of other types, which makes it the filter here.
    auto* b = vc::controller_widget_as<vantrel_button::VantrelButton>(c, id);
    if (b && b->label == "Set") return id;
  }
  return std::nullopt;
}

// Plays the user's part in the window. build_views lays out a page with one field, and each call
// of frame looks at the current state, sends at most one step of input and leaves its effect to be
// seen in a later frame.
class FieldHost : public vantrel_overlay::window::testing::ScriptedHost {
 public:
  explicit FieldHost(Seen& seen) : ScriptedHost(seen.title), m_seen(seen) {}
  void build_views(vc::VantrelController& c, app::OverlayHandle* port) override {
    // The page covers the whole window, 2 x 2 units. Its light grey, 0.95 * 255 or about 242, is
    // what the Start phase looks for on the screen.
    vc::controller_insert_widget(c, std::nullopt, Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vantrel_page::VantrelPage>(vantrel_theme::Rgb{0.95f, 0.95f, 0.95f}));
    auto* overlays = dynamic_cast<vantrel_overlay::window::WindowOverlays*>(port);
    // The field shares its text and revision with m_seen, so the number set in the dialog can be
    // read after the window has closed.
    auto field = std::make_unique<VantrelInputButton>(
        VantrelInputButton().with_overlay(overlays->handle()).with_binding(m_seen.binding.text, m_seen.binding.revision));
    field->kind = InputKind::Telephone;
    field->telephone_default_country = "GB";
    field->date_label = "Mobile";
    // Ownership passes to the controller, so only the id is kept and the widget is looked up again
    // when needed.
    m_field = vc::controller_insert_widget(c, std::nullopt, Rect{0, 0.5f, 1.0f, 1.0f / 6.0f}, {}, std::move(field));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    auto* overlays = dynamic_cast<vantrel_overlay::window::WindowOverlays*>(port);
    const std::string window = find_window();
    // Asked for before any return, so that frames keep coming while nothing changes on screen. The
    // phases and their time limits are examined only here.
    vantrel_app::runtime_request_frame();
    if (!overlays || window.empty()) return {};
    const std::string shots = std::string(TAVIK_BINARY_DIR) + "/input_button_run_";
    // std::system waits for the command to finish, but the window handles the resulting events
    // later, so no phase expects to see them at once.
    const auto xdotool = [&](const std::string& args) { std::system(("xdotool " + args).c_str()); };
    const auto& entries = overlays->handle().runtime->entries;
    switch (m_seen.phase) {
      case Phase::Start: {
        const auto at = pixel_of(c, m_field);
        // The first frame may still be on its way.
        vantrel_app::testing::wait_until([&] {
          // A pixel near the corner shows the bare page. Anything above 100 means it has been
          // painted, since an unpainted black window stays below that.
          const auto px = window_pixel(window, std::pair{5, 5});
          return px && (*px)[0] > 100;
        });
        window_pixel(window, at, shots + "before.png");
        xdotool("mousemove --window " + window + " " + std::to_string(at.first) + " " + std::to_string(at.second) +
                " click --delay 0 1");
        m_seen.phase = Phase::Opening;
        m_seen.step.restart();
        break;
      }
      case Phase::Opening: {
        std::optional<WidgetId> input;
        if (!entries.empty()) {
          std::vector<WidgetId> ids;
          vc::controller_collect_subtree(c, entries.back().root, ids);
          for (WidgetId id : ids) {
            // There is no early exit, so the last text input of the dialog is the one used.
            if (vc::controller_widget_as<vantrel_text_input::VantrelTextInput>(c, id)) input = id;
          }
        }
        // Click once the dialog has settled where it stays.
        const auto bounds = input ? vc::controller_widget_bounds(c, *input) : std::nullopt;
        // Settled means the same non-empty bounds in two frames running. The first sighting never
        // counts, because there is nothing equal to compare it with, and a click sent while the
        // dialog moves could miss the field.
        const bool settled = bounds && bounds->width > 0.0f && m_last_bounds == bounds;
        m_last_bounds = bounds;
        if (settled) {
          m_seen.dialog_opened = true;
          m_input = *input;
          const auto at = pixel_of(c, *input);
          xdotool("mousemove --window " + window + " " + std::to_string(at.first) + " " + std::to_string(at.second) +
                  " click --delay 0 1");
          m_seen.phase = Phase::Typing;
          m_seen.step.restart();
        } else if (m_seen.step.passed()) {
          m_seen.phase = Phase::Done;
        }
        break;
      }
      case Phase::Typing:
        // Keys go to whatever has the focus, so typing waits until the click has given it to the
        // dialog's field.
        if (c.focused == m_input) {
          // Selects the digits the dialog took from the stored number, so that typing replaces
          // them instead of adding to them.
          xdotool("key --window " + window + " ctrl+a");
          xdotool("type --window " + window + " 07700 900123");
          m_seen.typed = true;
          m_seen.phase = Phase::Confirming;
          m_seen.step.restart();
        } else if (m_seen.step.passed()) {
          m_seen.phase = Phase::Done;
        }
        break;
      case Phase::Confirming:
        if (!m_pressed_set) {
          auto* input = vc::controller_widget_as<vantrel_text_input::VantrelTextInput>(c, m_input);
          const auto set = find_set_button(c, entries);
          // Waits for the complete number, since an earlier click would confirm only part of it.
          // The typed space is not expected in the field's text.
          if (input && input->text == "07700900123" && set) {
            window_pixel(window, std::nullopt, shots + "dialog.png");
            const auto at = pixel_of(c, *set);
            xdotool("mousemove --window " + window + " " + std::to_string(at.first) + " " +
                    std::to_string(at.second) + " click --delay 0 1");
            // Keeps later frames from clicking again while the dialog closes. It also tells a
            // closed dialog from one that never took the click.
            m_pressed_set = true;
          }
        }
        if ((entries.empty() && m_pressed_set) || m_seen.step.passed()) {
          // The page repaints a field whose binding moved on, as pages do.
          if (*m_seen.binding.revision != 0) vc::controller_invalidate(c, m_field);
          m_seen.phase = Phase::Shown;
          m_seen.waits = 0;
        }
        break;
      case Phase::Shown:
        // The count goes up before the comparison, so the text is read in the eleventh frame of
        // this phase.
        if (++m_seen.waits > 10) {  // let the repainted frame reach the screen
          auto* field = vc::controller_widget_as<VantrelInputButton>(c, m_field);
          m_seen.shown = field ? field->value_text() : "";
          window_pixel(window, std::nullopt, shots + "after.png");
          m_seen.phase = Phase::Done;
          close_window();
        }
        break;
      case Phase::Done:
        close_window();
        break;
    }
    return {};
  }

 private:
  // Refers to the test's object, which must outlive the host.
  Seen& m_seen;
  WidgetId m_field = 0, m_input = 0;
  bool m_pressed_set = false;
  std::optional<Rect> m_last_bounds;
};

TEST(InputButtonWindowRun, TelephoneDialogTypedAndConfirmedShowsTheNumber) {
  // Skips instead of failing, so the other tests can still run on a machine without a display.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
  Seen seen;
  // The stored text begins with the British code and holds other digits, so the final value can
  // come only from what was typed.
  seen.binding.text->replace("+44 1234");
  const auto status = vantrel_overlay::window::testing::run_window([&] { return std::make_unique<FieldHost>(seen); });
  if (!status) GTEST_SKIP() << "Xvfb could not start a display of its own";

  EXPECT_EQ(*status, 0);
  EXPECT_TRUE(seen.dialog_opened);
  EXPECT_TRUE(seen.typed);
  // The leading 0 of 07700900123 is dropped and +44 put in front.
  EXPECT_EQ(seen.binding.text->get(), "+447700900123");
  EXPECT_EQ(seen.shown, "+447700900123");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
