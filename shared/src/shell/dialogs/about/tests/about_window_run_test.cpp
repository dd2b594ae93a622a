// The terms and about dialogs in a real window with a French UI: the terms'
// Close waits until the document was scrolled to its end, the English
// version is one press away and titled in French, and a signed-out user's
// about dialog offers no feedback.

#include <gtest/gtest.h>

#include <chrono>

#include "core/horlane/tests/client_fixture.h"
#include "local_settings/settings_store.h"
#include "shell/dialogs/about/about_dialog.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

namespace app = qim::vantrel_app::runtime;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using Button = vw::vantrel_button::VantrelButton;

// The steps run in this order, one after the other. A step that waits too long jumps straight to
// Done.
enum class Phase { Open, Read, Reading, English, About, Done };

// The host fills this in during the run and the test reads it afterwards. The flags start out
// false, so a step that gave up leaves its flags unset and the expectations fail.
struct Seen {
  // The process id keeps the titles of runs going on at the same time apart.
  std::string title = "tavik about run " + std::to_string(::getpid());
  bool english_offered = false, close_disabled_first = false, close_enabled_at_end = false;
  bool english_titled = false, english_only_close = false;
  std::vector<std::string> about_buttons;
  Phase phase = Phase::Open;
  // Frames come as fast as the display takes them while the text is measured
  // on workers, so a phase gives up after a time, not a count of frames.
  std::chrono::steady_clock::time_point phase_started = std::chrono::steady_clock::now();
};

// Looks only in the topmost entry and returns nothing while no dialog is open, so callers can poll
// it from the first frame on.
template <class W>
std::vector<std::pair<vc::WidgetId, W*>> find(vc::VantrelController& c, const rt::OverlayHandle& overlay) {
  std::vector<std::pair<vc::WidgetId, W*>> out;
  if (overlay.runtime->entries.empty()) return out;
  std::vector<vc::WidgetId> ids;
  vc::controller_collect_subtree(c, overlay.runtime->entries.back().root, ids);
  for (auto id : ids) {
    if (auto* w = vc::controller_widget_as<W>(c, id)) out.emplace_back(id, w);
  }
  return out;
}

Button* button(vc::VantrelController& c, const rt::OverlayHandle& overlay, const std::string& label) {
  for (auto [id, b] : find<Button>(c, overlay)) {
    if (b->label == label) return b;
  }
  return nullptr;
}

// Plays the user as a state machine: each frame looks at the open dialog, does the work of the
// current phase and moves on once the expected widgets are there. Nothing here blocks, because the
// dialog can only progress between frames.
class AboutHost : public qim::vantrel_app::testing::PlainHost {
 public:
  explicit AboutHost(Seen& seen) : PlainHost(seen.title), m_seen(seen) {}
  // Together with is_animating() and the request in frame(), this keeps frames coming without any
  // input. Phases and their time limits only advance inside frame(), so a pause in drawing would
  // stall the run.
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{900.0, 700.0}; }
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, vw::Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vw::vantrel_page::VantrelPage>(qim::vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    qim::vantrel_app::runtime_request_frame();
    // The overlays created in the test's set-up are of this type; with another port or none the
    // frame does nothing.
    auto* overlays = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(port);
    if (!overlays) return {};
    const rt::OverlayHandle& overlay = overlays->handle();
    // next() restarts the clock, so each waiting phase has 15 seconds of its own.
    const bool waited_long = std::chrono::steady_clock::now() - m_seen.phase_started > std::chrono::seconds(15);
    switch (m_seen.phase) {
      case Phase::Open:
        about_show_policy(overlay, DocumentKind::Terms, languages::Language::fr);
        next(Phase::Read);
        break;
      case Phase::Read: {
        auto* english = button(c, overlay, "Version anglaise");
        auto* close = button(c, overlay, "Fermer");
        auto editors = find<vw::vantrel_editor::VantrelEditor>(c, overlay);
        // A scroll range of zero means there is no end to scroll to yet, as the text is still
        // being measured. Going on now would record the state of a dialog that isn't ready.
        if (!english || !close || editors.empty() || editors[0].second->max_scroll_y <= 0) {
          if (waited_long) finish();
          break;
        }
        // Both states are recorded before the scroll below, which is what should enable Close.
        m_seen.english_offered = english->enabled;
        m_seen.close_disabled_first = !close->enabled;
        editors[0].second->scroll_y = editors[0].second->max_scroll_y;
        vc::controller_invalidate(c, editors[0].first);
        next(Phase::Reading);
        break;
      }
      case Phase::Reading:
        // Tested before the time limit, so a Close that becomes enabled on a late frame still
        // counts.
        if (auto* close = button(c, overlay, "Fermer"); close && close->enabled) {
          m_seen.close_enabled_at_end = true;
          button(c, overlay, "Version anglaise")->on_tap({});
          next(Phase::English);
        } else if (waited_long) {
          finish();
        } else if (auto editors = find<vw::vantrel_editor::VantrelEditor>(c, overlay); !editors.empty()) {
          // Long texts are measured in slices, so the end can move down
          // after the first scroll; a reader keeps scrolling until it is
          // reached.
          auto& [id, editor] = editors[0];
          // Once the offset equals the known end there is nothing to move, and the phase waits for
          // Close or for a longer range.
          if (editor->scroll_y < editor->max_scroll_y) {
            editor->scroll_y = editor->max_scroll_y;
            vc::controller_invalidate(c, id);
          }
        }
        break;
      case Phase::English:
        for (auto [id, label] : find<vw::vantrel_label::VantrelLabel>(c, overlay)) {
          if (label->text == "Conditions générales \u00b7 Version anglaise") m_seen.english_titled = true;
        }
        if (m_seen.english_titled) {
          auto buttons = find<Button>(c, overlay);
          // Read only after the English title has appeared; before that the two buttons of the
          // French dialog could be counted.
          m_seen.english_only_close = buttons.size() == 1 && buttons[0].second->label == "Fermer";
          // The English dialog is closed before the next one opens, so that the last entry, where
          // find() looks, is the about dialog.
          rt::overlay_close(overlay, overlay.runtime->entries.back().id);
          about_dialog_open(overlay);
          next(Phase::About);
        } else if (waited_long) {
          finish();
        }
        break;
      case Phase::About:
        // Close serves as the sign that the dialog has been built; only then are all its labels
        // collected, in order.
        if (button(c, overlay, "Fermer")) {
          for (auto [id, b] : find<Button>(c, overlay)) m_seen.about_buttons.push_back(b->label);
          finish();
        } else if (waited_long) {
          finish();
        }
        break;
      case Phase::Done: break;
    }
    return {};
  }

 private:
  void next(Phase phase) {
    m_seen.phase = phase;
    m_seen.phase_started = std::chrono::steady_clock::now();
  }
  void finish() {
    // Set before the close command is posted, so frames that still arrive until the window is gone
    // do nothing.
    m_seen.phase = Phase::Done;
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  }
  // Belongs to the test, which declares it before the run and reads it after, so it outlives the
  // host.
  Seen& m_seen;
};

TEST(AboutWindowRun, FrenchTermsWaitForTheEndAndLeadToTheEnglishOnes) {
  // In-memory storage holds the settings, so it is attached before the language is written. No one
  // signs in during this test, which is why Feedback is missing from the buttons expected at the
  // end.
  auto services = std::make_shared<core::kd_sockets::RuntimeServices>();
  services->storage = std::make_shared<core::horlane::testing::MemoryStorage>();
  core::kd_sockets::attach_runtime_services(services);
  ASSERT_TRUE(local_settings::update_local_settings(
      [](local_settings::LocalSettings& s) { s.language = local_settings::Language::fr; }));
  Seen seen;
  const auto run = qim::vantrel_app::testing::run_on_own_display(
      [&](app::DesktopApp& desktop) {
        desktop.make_host = [&](app::WindowFrameMode) { return std::make_unique<AboutHost>(seen); };
        desktop.services.renderer =
            qim::vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
        desktop.services.create_overlays = [] {
          return std::make_unique<qim::vantrel_overlay::window::WindowOverlays>(rt::overlay_runtime_new());
        };
      },
      std::chrono::seconds(60));
  // Global state is undone before the skip and the expectations, so it is restored whichever way
  // the test ends.
  local_settings::forget_cached_local_settings();
  core::kd_sockets::attach_runtime_services(nullptr);
  // Without a status there was no run to judge, so the test is skipped with the reason given
  // instead of failing on unset flags.
  if (!run.status) GTEST_SKIP() << run.skipped;

  EXPECT_EQ(*run.status, 0);
  EXPECT_TRUE(seen.english_offered);
  EXPECT_TRUE(seen.close_disabled_first);
  EXPECT_TRUE(seen.close_enabled_at_end);
  EXPECT_TRUE(seen.english_titled);
  EXPECT_TRUE(seen.english_only_close);
  EXPECT_EQ(seen.about_buttons, (std::vector<std::string>{"Licences", "Fermer"}));
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about
