// The editor in a real window on a display of the test's own: the card's
// Edit, the waiting dialog, the form in the card's place, Availability
// "Free" and a click on "Update" given by xdotool; the loopback Google sees
// a conditional PATCH and the editor closes once the save is done.

#include "shell/dialogs/external_event_editor/tests/editor_fixture.h"

#include "pages/event_editor/event_messages/message_dialog.h"
#include "shell/dialogs/external_event_editor/editor_entry_points.h"
#include "vantrel_app/tests/own_display_run.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_app/overlay_window/window_overlays.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_widgets/vantrelSurface/vantrel_page.h"

namespace qim_app_shared::shell::dialogs::external_event_editor::testing {
namespace {

namespace app = qim::vantrel_app::runtime;
namespace dlg = qim::vantrel_overlay::dialog;

// Start opens the card, Card clicks "Edit" until the editor shows, Loading waits for the form,
// Form fills it and clicks "Update", and Done idles until the window goes. Each frame does at most
// one step, so nothing here blocks the frame loop.
enum class Phase { Start, Card, Loading, Form, Done };

// Owned by the test and written by the host through a reference, so the values can still be read
// once the run has returned. It must outlive the host.
struct Seen {
  // The window is looked up by this title, so the process id keeps runs in separate processes from
  // finding each other's window.
  std::string title = "tavik external editor run " + std::to_string(::getpid());
  Phase phase = Phase::Start;
  OverlayId card = 0;
  bool form_in_card = false;
  // Frames counted since the last reset. Card and Form start it again at 0 and use it to wait
  // until the dialog can take a click.
  int waits = 0;
  int updates = 0;  // clicks on "Update"
  std::vector<std::string> texts;  // what the dialogs showed last
};

// Walks all open overlays, not just the top one, so a dialog opened beside the card would be
// searched too.
std::vector<vc::WidgetId> entry_widgets(vc::VantrelController& c, const OverlayHandle& overlays) {
  std::vector<vc::WidgetId> ids;
  for (const auto& entry : overlays.runtime->entries) vc::controller_collect_subtree(c, entry.root, ids);
  return ids;
}

// Compares whole strings and minds case: "Edit" on the card's button matches neither "Edit event"
// nor "Edit Event".
bool shows_text(vc::VantrelController& c, const OverlayHandle& overlays, const std::string& text) {
  const auto texts = tavik::testing::overlay_texts(c, overlays);
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The first button with exactly this label, or nothing while no dialog shows one; callers then try
// again in a later frame.
std::optional<vc::WidgetId> button(vc::VantrelController& c, const OverlayHandle& overlays, const std::string& label) {
  for (auto id : entry_widgets(c, overlays)) {
    if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(c, id); b && b->label == label) return id;
  }
  return std::nullopt;
}

// Used both for the window's first size and for turning widget positions into pixels. The two must
// agree, or the clicks land beside their buttons.
constexpr int kWidth = 720, kHeight = 700;

// A click of the pointer on the widget's centre, as the desktop sends it;
// the controller places widgets in device coordinates (-1 to 1, y up).
void click(const std::string& window, vc::VantrelController& c, vc::WidgetId id) {
  const auto r = *vc::controller_widget_bounds(c, id);
  // The bounds hold the centre. A widget at x 0, y 0.5 gives x = 1 / 2 * 720 = 360 and y = 0.5 / 2
  // * 700 = 175; y is flipped because pixels count downwards.
  const int x = int((r.x + 1) / 2 * kWidth), y = int((1 - r.y) / 2 * kHeight);
  qim::vantrel_app::testing::run_command("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                                         std::to_string(y) + " click --delay 0 1 2>/dev/null");
}

class EditorWindowHost : public qim::vantrel_app::testing::PlainHost {
 public:
  EditorWindowHost(Seen& seen, ExternalEditorContext context, std::string calendar_id, std::string event_id)
      : PlainHost(seen.title),
        m_seen(seen),
        m_context(std::move(context)),
        m_calendar_id(std::move(calendar_id)),
        m_event_id(std::move(event_id)) {}
  // The phases move on only inside frame(), so the host keeps asking for frames even when nothing
  // on screen changes.
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{double(kWidth), double(kHeight)}; }
  void build_views(vc::VantrelController& c, app::OverlayHandle*) override {
    // Centre 0, 0 and size 2 by 2 cover the whole window in device coordinates.
    vc::controller_insert_widget(c, std::nullopt, vw::Rect{0, 0, 2, 2}, {},
                                 std::make_unique<vw::vantrel_page::VantrelPage>(qim::vantrel_theme::Rgb{0.9f, 0.9f, 0.9f}));
  }
  app::HostFrameOutput frame(vc::VantrelController& c, app::OverlayHandle* port, const app::HostFrameInput&) override {
    auto* window_overlays = dynamic_cast<qim::vantrel_overlay::window::WindowOverlays*>(port);
    // Asked again each frame until the window is visible, then kept, so the lookup is not repeated
    // for the rest of the run.
    if (m_window.empty()) m_window = qim::vantrel_app::testing::visible_window(m_seen.title);
    const std::string& window = m_window;
    // Requested before the early return below; otherwise a frame that comes before the window is
    // visible could be the last one.
    qim::vantrel_app::runtime_request_frame();
    if (!window_overlays || window.empty()) return {};
    const OverlayHandle& overlays = window_overlays->handle();
    // Runs ahead of the phases, so the checks below see the overlays as this step left them.
    external_editor_save_step(m_context, overlays);
    // Refreshed every frame so that a run that gets stuck can report what was on screen last.
    m_seen.texts = tavik::testing::overlay_texts(c, overlays);
    ++m_seen.waits;
    switch (m_seen.phase) {
      case Phase::Start: {
        dlg::DialogContent card = pages::event_editor::message_dialog_content("Lunch", "12:00 – 13:00");
        dlg::DialogButton edit;
        edit.label = "Edit";
        // The card's own overlay id is handed on, which lets the editor take over that overlay
        // instead of opening a second one; Loading checks this.
        edit.action = [this](dlg::OverlayHandle& handle, dlg::OverlayId id, dlg::WidgetId) {
          edit_external_event_action(m_context, handle, m_calendar_id, m_event_id, kZone, id);
        };
        card.buttons.push_back(std::move(edit));
        m_seen.card = dlg::overlay_open_dialog(overlays, dlg::application_dialog_spec(), std::move(card));
        m_seen.phase = Phase::Card;
        m_seen.waits = 0;
        break;
      }
      case Phase::Card: {
        // Either title proves that the click arrived. The waiting dialog may be gone before a
        // frame sees it, so the form's title counts as well.
        if (shows_text(c, overlays, "Edit event") || shows_text(c, overlays, "Edit Event")) {
          m_seen.phase = Phase::Loading;
          break;
        }
        const auto now = std::chrono::steady_clock::now();
        // The time limit spaces out repeated clicks. It does not hold back the first one, as the
        // last click starts at the clock's epoch.
        if (m_seen.waits < 20 || now - m_last_click < std::chrono::seconds(1)) break;  // let the card reach the screen
        if (auto edit = button(c, overlays, "Edit")) {
          click(window, c, *edit);
          m_last_click = now;
        }
        break;
      }
      case Phase::Loading:
        if (!shows_text(c, overlays, "Edit Event")) break;
        // One entry with the card's id means the content was swapped in place; a second dialog on
        // top would make two entries.
        m_seen.form_in_card = overlays.runtime->entries.size() == 1 && overlays.runtime->entries[0].id == m_seen.card;
        m_seen.phase = Phase::Form;
        m_seen.waits = 0;
        break;
      case Phase::Form: {
        // Equality, not "at least": the counter passes 20 once in this phase, so the value is
        // given a single time.
        if (m_seen.waits == 20) {
          for (auto id : entry_widgets(c, overlays)) {
            auto* field = vc::controller_widget_as<ib::VantrelInputButton>(c, id);
            if (field && field->kind == ib::InputKind::Select && field->select_title == "Availability") {
              // Calls the field's handler directly, without opening its list. Only "Edit" and
              // "Update" go through the real pointer.
              field->on_value->call(ib::input_value::Select{field->binding, "Availability", "free", "Free"});
            }
          }
        }
        // The dialog grows from the card's size to the form's: click once
        // it has settled, and again until the save has started.
        if (m_seen.updates > 0 && overlays.runtime->entries.empty()) {
          // An empty overlay list counts as the editor closing only after a click on "Update";
          // before that it would prove nothing about the save.
          finish();
          break;
        }
        // One click a second at most: the window takes it some time later.
        const auto now = std::chrono::steady_clock::now();
        // Frame 60 leaves 40 frames after the choice of "Free". A pending close means a save is
        // under way, and another click could ask for a second one.
        if (m_seen.waits < 60 || now - m_last_click < std::chrono::seconds(1) || m_context.pending_close->get()) break;
        if (auto update = button(c, overlays, "Update")) {
          click(window, c, *update);
          m_last_click = now;
          ++m_seen.updates;
        }
        break;
      }
      case Phase::Done:
        break;
    }
    return {};
  }

 private:
  // Sets Done first, so frames that still arrive before the window closes do nothing.
  void finish() {
    m_seen.phase = Phase::Done;
    qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
  }
  Seen& m_seen;
  ExternalEditorContext m_context;
  std::string m_calendar_id;
  std::string m_event_id;
  std::string m_window;
  std::chrono::steady_clock::time_point m_last_click{};
};

class ExternalEditorWindowRun : public EditorFixture {};

TEST_F(ExternalEditorWindowRun, CardEditFreeAndUpdatePatchesGoogleAndClosesTheEditor) {
  const auto cached = cache_event(lunch());
  Seen seen;
  const auto run = qim::vantrel_app::testing::run_on_own_display([&](app::DesktopApp& desktop) {
    desktop.make_host = [&](app::WindowFrameMode) {
      return std::make_unique<EditorWindowHost>(seen, context, calendar_id, cached.id);
    };
    desktop.services.renderer =
        qim::vantrel_renderer::gpu_renderer_services({[] { return std::array<float, 3>{0, 0, 0}; }});
    desktop.services.create_overlays = [] {
      return std::make_unique<qim::vantrel_overlay::window::WindowOverlays>(qim::vantrel_overlay::runtime::overlay_runtime_new());
    };
  }, std::chrono::seconds(60));
  // Without a status the run did not take place, so the test is skipped with the given reason
  // instead of failing.
  if (!run.status) GTEST_SKIP() << run.skipped;
  EXPECT_EQ(*run.status, 0);
  EXPECT_TRUE(seen.form_in_card) << "the form takes the card's place";
  EXPECT_EQ(seen.phase, Phase::Done) << "the editor closes after the save; last shown: " << ::testing::PrintToString(seen.texts);
  std::vector<tavik::testing::HttpRequestRecord> patches;
  for (auto& r : google.server().requests()) {
    if (r.method == "PATCH") patches.push_back(std::move(r));
  }
  // Several clicks may have been sent, yet they must lead to a single save. The assertion also
  // protects the index 0 below.
  ASSERT_EQ(patches.size(), 1u);
  EXPECT_FALSE(patches[0].header("if-match").empty());
  // Google's API calls an event that leaves the time free "transparent".
  EXPECT_EQ(json::parse(patches[0].body)["transparency"], "transparent");
  auto stored = ec::find_event(store(), cached.id);
  // Two levels: the lookup itself succeeded, and it found an event.
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(json::parse((*stored)->source_json)["transparency"], "transparent") << "the store holds Google's reply";
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor::testing
