/*
 * Sets up, for each test, a calendar known both to the loopback Google and to the local store, and
 * drives the editor without a window. A case usually caches an event, opens the editor, acts on
 * its widgets and then settles, which lets background tasks finish before their results are shown.
 * The helpers all work on the same controller, overlay and context, and the widgets they find are
 * those built by the latest frame.
 */
#pragma once
// A headless overlay and controller over the loopback Google: one writable
// Google calendar "work" of the connected account, cached in the signed-in
// user's store, and helpers that read the open dialogs as data.

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app_icons/app_icons.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_event_writes.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/tests/google_fixture.h"
#include "shell/dialogs/external_event_editor/editor_save.h"
#include "shell/dialogs/external_event_editor/external_event_editor.h"
#include "testing/overlay_probe/overlay_probe.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_overlay/input_button/date_time_dialog.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelTabView/vantrel_tab_view.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::external_event_editor::testing {

namespace ec = external_calendars;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace ib = vw::vantrel_input_button;
using nlohmann::json;
using namespace std::chrono_literals;

// On the day the tests open, 4 March 2025, this zone is one hour ahead of UTC, so a mix-up of
// local and UTC times shows as a wrong hour.
inline constexpr const char* kZone = "Europe/Berlin";

// GoogleTest constructs a new fixture object for each test, so the members below start fresh every
// time.
class EditorFixture : public ec::testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    // The date fields' dialog starts with its built-in wheels; a case that
    // installs the application's own picker installs it for itself.
    ib::set_date_time_content_maker({});
    // The calendar goes in twice: here on the Google side, and through add_calendar() as a row in
    // the store.
    google.put_calendar(ec::testing::kAccount, R"({"id":"work","summary":"Work","accessRole":"owner"})");
    calendar_id = add_calendar("work", true);
  }
  void TearDown() override {
    // Waiting comes first because a task still running could use what is torn down next. EXPECT,
    // unlike ASSERT, lets the release and the base teardown run even after the wait has failed.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    rt::overlay_runtime_release(overlay);
    GoogleFixture::TearDown();
  }

  ec::ExternalCalendarStore store() { return *ec::ExternalCalendarStore::open(*context.stores); }

  // Writes only the store's row. A case that also needs the calendar on Google puts it there
  // itself, as SetUp() does for "work".
  std::string add_calendar(const std::string& remote, bool writable) {
    const std::string id = ec::external_local_id(ec::ExternalKind::Google, "calendar", ec::testing::kAccount, remote);
    auto db = store().connection();
    // ?3 is used twice, so the remote id doubles as the calendar's name and four parameters fill
    // five columns.
    EXPECT_TRUE(ec::run_statement(*db,
                                  "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable) "
                                  "VALUES (?1, 'google', ?2, ?3, ?3, '#4285f4', ?4)",
                                  {id, ec::testing::kAccount, remote, writable ? "1" : "0"}));
    return id;
  }

  /// Puts the event on Google and its copy in the store; answers the copy.
  ec::ExternalEvent cache_event(const json& event, const std::string& remote_calendar = "work") {
    google.put_event(ec::testing::kAccount, remote_calendar, event.dump());
    // The copy comes from the same reader the load uses, so its fields and JSON have the form a
    // real read gives.
    auto read = ec::google::read_google_event(ec::testing::kAccount, remote_calendar, event.dump());
    EXPECT_TRUE(read);
    // The JSON must describe a live event: std::get throws if the reader answered with the other
    // alternative.
    auto cached = std::get<ec::ExternalEvent>(*read);
    EXPECT_TRUE(ec::upsert_event_row(store(), cached));
    return cached;
  }

  // Runs 12:00 to 13:00 UTC, which is 13:00 to 14:00 in kZone. Pass a different id for each event
  // when a case needs several.
  static json lunch(const std::string& id = "lunch1") {
    return {{"id", id},
            {"etag", "\"1\""},
            {"status", "confirmed"},
            {"summary", "Lunch"},
            {"transparency", "opaque"},
            {"start", {{"dateTime", "2025-03-04T12:00:00+00:00"}}},
            {"end", {{"dateTime", "2025-03-04T13:00:00+00:00"}}}};
  }

  /// Opens the editor; without `build` its dialog waits for the next frame.
  void open_editor(const std::optional<std::string>& event_id, const std::string& in_calendar = {},
                   bool build = true) {
    // An empty calendar argument means the one made in SetUp(). The day is fixed, so that results
    // do not depend on when the tests run.
    ExternalEventEditor::open(context, overlay, in_calendar.empty() ? calendar_id : in_calendar, event_id,
                              EditorDay{ec::Date{std::chrono::year(2025), std::chrono::month(3), std::chrono::day(4)},
                                        kZone},
                              {});
    if (build) frame();
  }

  // Builds twice in a row; choose() and press() end with this, so a test can look at the widgets
  // straight after them.
  void frame() {
    rt::overlay_build_frame(overlay, *c);
    rt::overlay_build_frame(overlay, *c);
  }
  /// Waits for the background tasks, then runs the owner's step and frames.
  void settle() {
    // ASSERT returns from this helper only. After a timeout the test body goes on, with the frames
    // and the save step left out.
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    frame();
    // The frames before this step show what the tasks left behind, and the one after it shows what
    // the step itself changed.
    external_editor_save_step(context, overlay);
    frame();
  }

  template <class W>
  std::vector<W*> widgets() {
    return tavik::testing::overlay_widgets<W>(*c, overlay);
  }
  std::vector<std::string> button_labels() { return tavik::testing::overlay_button_labels(*c, overlay); }
  bool shows(const std::string& text) {
    // Compares whole texts, so part of a label does not match.
    const auto texts = tavik::testing::overlay_texts(*c, overlay);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  bool has_input_text(const std::string& text) {
    for (auto* input : widgets<vw::vantrel_text_input::VantrelTextInput>()) {
      if (input->text == text) return true;
    }
    return false;
  }
  // Answers the first select with this title, or null when there is none; callers must test for
  // null.
  ib::VantrelInputButton* select(const std::string& title) {
    for (auto* b : widgets<ib::VantrelInputButton>()) {
      if (b->kind == ib::InputKind::Select && b->select_title == title) return b;
    }
    return nullptr;
  }
  void choose(const std::string& title, const std::string& value) {
    auto* field = select(title);
    ASSERT_TRUE(field) << "no select " << title;
    // Calls the field's own handler with the value instead of clicking through its list, so a
    // value the list does not offer would be passed on too.
    field->on_value->call(ib::input_value::Select{field->binding, title, value, value});
    frame();
  }
  void press(const std::string& label) {
    // A missing button is recorded as a failure, but the frame is still built and the test
    // continues.
    EXPECT_TRUE(tavik::testing::overlay_press(*c, overlay, label)) << "no button " << label;
    frame();
  }
  // Counts every entry of the overlay runtime, whichever helper or dialog put it there.
  std::size_t open_dialogs() const { return overlay.runtime->entries.size(); }

  // Members are destroyed from the last to the first, so the overlay handle goes before the
  // controller.
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 800, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
  ec::ExternalEditorContext context;
  std::string calendar_id;
};

}  // namespace qim_app_shared::shell::dialogs::external_event_editor::testing
