// The hand-off in a real window under the test display: the event card, its
// "Edit", the scope chooser and the editor follow each other in one dialog,
// drawn by the GPU renderer; a screenshot of each step is kept.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "pages/event_editor/edit_handoff/edit_handoff.h"
#include "pages/event_editor/edit_handoff/edit_handoff_step.h"
#include "pages/event_editor/event_dialog/tests/editor_fixture.h"
#include "pages/event_editor/event_messages/message_dialog.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim_app_shared::pages::event_editor {
namespace {

using core::horlane::Event;
using core::horlane::encode_event;

namespace app = qim::vantrel_app::runtime;
namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using qim::vantrel_app::testing::window_pixel;

// The run goes through these in order; each waiting phase checks once per frame whether its dialog
// has appeared.
enum class Phase { Start, Card, Chooser, Loading, Done };

// What the run leaves for the test to check. The host holds it by reference, so it must outlive
// the desktop run.
struct Seen {
  // The process id keeps the title distinct, because the window is looked up by it and parallel
  // runs may be showing the same test.
  std::string title = "tavik editor run " + std::to_string(::getpid());
  Phase phase = Phase::Start;
  OverlayId card = 0;
  bool chooser_in_card = false;
  bool editor_in_card = false;
  std::vector<std::string> editor_texts;
  // Frames drawn since the step's dialog was there, so its screenshot shows it.
  int shown_frames = 0;
  // Each step's limit: frames run as fast as the display allows, so a count
  // of them is no limit on how long the editor's load may take.
  qim::vantrel_app::testing::StepDeadline step{std::chrono::seconds(60)};
};

// The texts (labels and texts) of the open dialog with id `id`.
std::vector<std::string> dialog_texts(qim::vantrel_controller::VantrelController& c, const OverlayHandle& overlays,
                                      OverlayId id) {
  // Stays empty while no open dialog has this id, which the callers treat as "not there yet".
  // Otherwise the texts follow the order of the widget subtree, and the callers take the first one
  // for the title.
  std::vector<std::string> texts;
  for (const auto& entry : overlays.runtime->entries) {
    if (entry.id != id) continue;
    std::vector<WidgetId> ids;
    vc::controller_collect_subtree(c, entry.root, ids);
    for (WidgetId w : ids) {
      if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(c, w)) texts.push_back(l->text);
      if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, w)) texts.push_back(t->text);
    }
  }
  return texts;
}

// Presses a button in the topmost dialog. At least one dialog must be open, which the callers
// ensure by finding the card's texts first. False means that no button has the label or that the
// tap was not taken, and the caller tries again on a later frame.
bool tap_button(qim::vantrel_controller::VantrelController& c, const OverlayHandle& overlays, const std::string& label) {
  std::vector<WidgetId> ids;
  vc::controller_collect_subtree(c, overlays.runtime->entries.back().root, ids);
  for (WidgetId w : ids) {
    auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, w);
    if (!b || b->label != label) continue;
    const auto r = *vc::controller_widget_bounds(c, w);
    return vc::controller_tap_widget(c, w, {r.x, r.y});
  }
  return false;
}

// Drives the whole scenario from frame(), as a state machine over Phase: a phase looks for its
// dialog, lets it be drawn for some frames, takes the screenshot, then presses "Edit" or finishes.
class EditorHost : public qim::vantrel_app::testing::PlainHost {
 public:
  EditorHost(Seen& seen, EditorContext editor) : PlainHost(seen.title), m_seen(seen), m_editor(std::move(editor)) {}
  // Frames are wanted even when nothing on screen changes, since both the load's result and the
  // phases are polled from frame().
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{720.0, 640.0}; }
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    vc::controller_insert_widget(c, std::nullopt, vw::Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vw::vantrel_page::VantrelPage>(qim::vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    auto* window_overlays = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(port);
    // Looked up until found, not at every frame: an xdotool run per frame
    // slows a loaded machine's frames to a crawl.
    if (m_window.empty()) m_window = qim::vantrel_app::testing::visible_window(m_seen.title);
    const std::string& window = m_window;
    // Asked for before any of the early returns, so a frame that finds nothing to do is still
    // followed by another.
    qim::vantrel_app::runtime_request_frame();
    if (!window_overlays || window.empty()) return {};
    const OverlayHandle& overlays = window_overlays->handle();
    const std::string shots = std::string(TAVIK_BINARY_DIR) + "/event_editor_run_";
    // Ends the run once the phase has used up its 60 seconds; before that it does nothing and the
    // phase is tried again. A run that timed out also ends in Done, so the test needs the other
    // fields of Seen to tell it from a complete one.
    auto give_up = [&] {
      if (m_seen.step.passed()) finish();
    };
    // The next step, once this one's dialog was pressed.
    auto next = [&](Phase phase) {
      m_seen.phase = phase;
      // The frame count and the time limit belong to one phase, so both start over here.
      m_seen.shown_frames = 0;
      m_seen.step.restart();
    };
    switch (m_seen.phase) {
      case Phase::Start: {
        auto hook = event_card_edit_hook(m_editor);
        dlg::DialogContent card = message_dialog_content("Standup", "09:00 – 10:00");
        dlg::DialogButton edit;
        edit.label = "Edit";
        // The hook is captured by value because the button outlives this case block.
        edit.action = [hook](dlg::OverlayHandle& handle, dlg::OverlayId id, dlg::WidgetId) { hook.edit(handle, id, "occ-2"); };
        card.buttons.push_back(std::move(edit));
        m_seen.card = dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(card));
        next(Phase::Card);
        break;
      }
      case Phase::Card:
        if (dialog_texts(c, overlays, m_seen.card).empty()) return give_up(), app::HostFrameOutput{};
        if (++m_seen.shown_frames < 20) break;  // let the card reach the screen
        // Compared with exactly 20: if the button is not taken at once, the count runs on past 20
        // and the retries do not take the screenshot again.
        if (m_seen.shown_frames == 20) window_pixel(window, std::nullopt, shots + "card.png");
        // A press the button does not take yet (not laid out, still disabled)
        // is pressed again at the next frame.
        if (!tap_button(c, overlays, "Edit")) return give_up(), app::HostFrameOutput{};
        next(Phase::Chooser);
        break;
      case Phase::Chooser: {
        const auto texts = dialog_texts(c, overlays, m_seen.card);
        if (texts.empty() || texts[0] != "Edit Recurring Event") return give_up(), app::HostFrameOutput{};
        // The texts were found under the card's id, so a single open entry means the chooser is in
        // the card's own dialog.
        m_seen.chooser_in_card = overlays.runtime->entries.size() == 1;
        if (++m_seen.shown_frames < 20) break;
        if (m_seen.shown_frames == 20) window_pixel(window, std::nullopt, shots + "chooser.png");
        if (!tap_button(c, overlays, "Edit")) return give_up(), app::HostFrameOutput{};
        next(Phase::Loading);
        break;
      }
      case Phase::Loading: {
        // Plays the part of the calendar pages' per-frame step; without it the loaded context
        // would stay in the slot and the editor would not open.
        edit_handoff_step(m_editor, overlays);
        const auto texts = dialog_texts(c, overlays, m_seen.card);
        if (texts.empty() || texts[0] != "Edit Event") return give_up(), app::HostFrameOutput{};
        m_seen.editor_in_card = overlays.runtime->entries.size() == 1;
        // Overwritten on every frame that shows the editor, so the test sees the texts of the last
        // one.
        m_seen.editor_texts = texts;
        // The editor gets 120 frames before its screenshot, against 20 for the two dialogs before
        // it.
        if (++m_seen.shown_frames < 120) break;
        window_pixel(window, std::nullopt, shots + "editor.png");
        finish();
        break;
      }
      case Phase::Done:
        break;
    }
    return {};
  }

 private:
  void finish() {
    m_seen.phase = Phase::Done;
    // Closing the window is what lets the desktop run end and the test go on to its checks.
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  }
  Seen& m_seen;
  EditorContext m_editor;
  std::string m_window;
};

class EditHandoffWindow : public testing::EditorFixture {};

TEST_F(EditHandoffWindow, CardEditChooserAndEditorShareOneDialog) {
  Event master{.id = "series-1", .calendar_id = "cal-1", .kind = "recurrence_master", .title = "Standup"};
  master.zone = "Europe/Berlin";
  master.repeat_rule = "FREQ=DAILY;INTERVAL=1";
  master.version = "7";
  Event occurrence{.id = "occ-2", .calendar_id = "cal-1", .kind = "recurrence_clone", .title = "Standup"};
  occurrence.start_ms = 1714633200000;
  occurrence.end_ms = 1714636800000;
  occurrence.series_id = "series-1";
  occurrence.occurrence_key = "2024-05-02T09:00:00";
  occurrence.version = "3";
  series.add_series(encode_event(master),
                    {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""});
  series.add_occurrence(encode_event(occurrence));
  // The occurrence alone is enough for the chooser: its series_id "series-1" differs from its id
  // "occ-2". The series itself is known just to the fake service, which answers the load.
  editor.calendars.put_event(core::horlane::SentEvent::from_event(occurrence),
                             qim_app_shared::core::calendar_store::RowKind::Staged);

  Seen seen;
  const auto run = qim::vantrel_app::testing::run_on_own_display([&](app::DesktopApp& desktop) {
    // The host works on a copy of `editor` but writes its findings into the test's own `seen`.
    desktop.make_host = [&](app::WindowFrameMode) { return std::make_unique<EditorHost>(seen, editor); };
    desktop.services.renderer =
        qim::vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
    // frame() casts its overlay port to WindowOverlays and does nothing without one, so the run
    // has to be given this kind.
    desktop.services.create_overlays = [] {
      return std::make_unique<qim::vantrel_overlay::window::WindowOverlays>(qim::vantrel_overlay::runtime::overlay_runtime_new());
    };
  });
  // Without a status the run did not take place, for the reason given in `skipped`, and there is
  // nothing to check.
  if (!run.status) GTEST_SKIP() << run.skipped;
  EXPECT_EQ(*run.status, 0);
  EXPECT_EQ(seen.phase, Phase::Done);
  // These stay false, and the texts empty, if a phase before them timed out, so they prove that
  // the chooser and the editor were really shown.
  EXPECT_TRUE(seen.chooser_in_card);
  EXPECT_TRUE(seen.editor_in_card);
  ASSERT_FALSE(seen.editor_texts.empty());
  EXPECT_EQ(seen.editor_texts[0], "Edit Event");
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
