/*
 * Drives the connected-calendar dialogs end to end against a fake Google service and a fake
 * browser, by pressing real widgets in an overlay runtime. The fixture plays the host: it waits
 * for background tasks, runs the per-frame step and rebuilds the overlays. Tests then read the
 * visible texts, the number of open overlays, the local store and the fake service. They cover
 * connecting and adding a calendar, a browser that does not open, the layout of the dialogs, and
 * deleting an event from its card.
 */
#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "external_calendars/google/google_events.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_event_writes.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/tests/google_fixture.h"
#include "shell/dialogs/calendar/external/connect_dialog.h"
#include "shell/dialogs/calendar/external/external_card_delete.h"
#include "shell/dialogs/calendar/external/external_dialog_cells.h"
#include "testing/fake_browser/fake_browser.h"
#include "testing/fake_browser/held_browser.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::calendar::external {
namespace {

namespace ec = external_calendars;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using nlohmann::json;
using tavik::testing::FakeBrowser;
using namespace std::chrono_literals;

constexpr const char* kNewAccount = "team@example.com";

// Counts from the UTC date, as the add task does, so day_text(0) always falls in the month around
// which the add window is built.
std::string day_text(int from_today) {
  return ec::date_text(
      ec::Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) + std::chrono::days(from_today)});
}

using tavik::testing::HeldBrowser;

// Holds one controller, one overlay runtime and one set of cells for each test. Nothing advances
// by itself: frame() rebuilds the overlays, and settle() also takes task outcomes.
class ExternalDialogs : public ec::testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
    google.set_client(ec::testing::kClientId, "test-secret");
    // Without this, external_dialogs_step returns at once and no outcome would ever be shown.
    cells.overlay = overlay;
  }
  void TearDown() override {
    // Tasks must end before the overlay and the fake service they use go away. EXPECT rather than
    // ASSERT lets the release below run even after a timeout.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    rt::overlay_runtime_release(overlay);
    GoogleFixture::TearDown();
  }
  void frame() {
    rt::overlay_build_frame(overlay, *c);
    rt::overlay_build_frame(overlay, *c);
  }
  // Order matters: the tasks finish first, the step then takes their results from the slots, and
  // the frame builds the dialogs the step opened. The ASSERT leaves only this function, so the
  // calling test goes on after a timeout.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    external_dialogs_step(cells);
    frame();
  }
  // Collects the widgets of type W in every open overlay. The pointers hold only until the
  // overlays change, so callers use them at once.
  template <class W>
  std::vector<W*> widgets() {
    std::vector<W*> out;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*c, entry.root, ids);
      for (auto id : ids) {
        if (auto* w = vc::controller_widget_as<W>(*c, id)) out.push_back(w);
      }
    }
    return out;
  }
  std::vector<std::string> button_labels() {
    std::vector<std::string> out;
    for (auto* b : widgets<vw::vantrel_button::VantrelButton>()) out.push_back(b->label);
    return out;
  }
  // Compares whole strings and looks only at text and label widgets. A button's caption does not
  // count, so shows("Google Calendar") cannot be satisfied by the button of that name.
  bool shows(const std::string& text) {
    for (auto* t : widgets<vw::vantrel_text::VantrelText>()) {
      if (t->text == text) return true;
    }
    for (auto* l : widgets<vw::vantrel_label::VantrelLabel>()) {
      if (l->text == text) return true;
    }
    return false;
  }
  // Calls the handler directly, without hit testing, on the first button found with that label and
  // a handler.
  void press(const std::string& label) {
    for (auto* b : widgets<vw::vantrel_button::VantrelButton>()) {
      if (b->label == label && b->on_tap) {
        b->on_tap({});
        frame();
        // Stops right after the frame: the tap may have closed overlays, which leaves the
        // remaining pointers of the loop stale.
        return;
      }
    }
    ADD_FAILURE() << "no button " << label;
  }
  // Goes through the same slot as the add task, so it sees what that task wrote.
  ec::ExternalCalendarStore store() { return *ec::ExternalCalendarStore::open(*cells.add.stores); }

  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 800, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
  ExternalDialogCells cells;
};

// Follows the whole path from the add dialog through consent and chooser to the stored event. The
// three calendars differ in access role, to show which of them are offered.
TEST_F(ExternalDialogs, ConnectingOffersTheCalendarsWithEventAccessAndAddsTheChosenOne) {
  google.set_consent(kNewAccount);
  google.put_calendar(kNewAccount, R"({"id":"team","summary":"Team","accessRole":"owner","backgroundColor":"#33b679"})");
  google.put_calendar(kNewAccount, R"({"id":"holidays","summary":"Holidays","accessRole":"reader"})");
  google.put_calendar(kNewAccount, R"({"id":"busy","summary":"Busy times","accessRole":"freeBusyReader"})");
  // An all-day event for today: its end date is the day after, since Google's end is exclusive. It
  // lies in the add window whatever day the test runs.
  google.put_event(kNewAccount, "team",
                   json{{"id", "standup1"}, {"etag", "\"1\""}, {"status", "confirmed"}, {"summary", "Standup"},
                        {"start", {{"date", day_text(0)}}}, {"end", {{"date", day_text(1)}}}}
                       .dump());
  // Keeps the consent pending until release(), so the waiting dialog can be observed without
  // racing the task.
  HeldBrowser held;
  *cells.connect.settings = {.open_browser = held.browser().opener(), .deadline = 20s};

  open_add_other_calendar_dialog(overlay, cells.connect);
  frame();
  EXPECT_TRUE(shows("Add other calendar"));
  press("Google Calendar");
  // The dialog gave way to the wait for the browser, told until it returns.
  EXPECT_EQ(overlay.runtime->entries.size(), 1u);
  EXPECT_TRUE(shows("Connecting Google Calendar..."));
  // A second press while the browser is still at the consent page.
  open_add_other_calendar_dialog(overlay, cells.connect);
  frame();
  press("Google Calendar");
  // The slot still holds the first attempt, so the second launch is refused and its message shown.
  EXPECT_TRUE(shows("task already in progress"));
  press("Close");
  // The refused attempt has closed its own add dialog and must leave the first attempt's wait
  // alone.
  EXPECT_EQ(overlay.runtime->entries.size(), 1u) << "only the wait is left";
  EXPECT_TRUE(shows("Connecting Google Calendar..."));

  held.release();
  settle();
  EXPECT_TRUE(shows("Choose a Google calendar"));
  const auto labels = button_labels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Team"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Holidays"), labels.end());
  // "Busy times" grants freeBusyReader, which shows no event details, so it must not be offered;
  // the owner and reader calendars are.
  EXPECT_EQ(std::find(labels.begin(), labels.end(), "Busy times"), labels.end());

  press("Team");
  // The chooser closes on the tap itself, before the add task's outcome is taken.
  EXPECT_TRUE(overlay.runtime->entries.empty());
  settle();
  // A notice would hold a text widget, so any text left here means the add reported something.
  for (auto* t : widgets<vw::vantrel_text::VantrelText>()) ADD_FAILURE() << "an add that succeeded shows nothing: " << t->text;
  auto calendars = store().list_calendars();
  ASSERT_TRUE(calendars);
  ASSERT_EQ(calendars->size(), 1u);
  EXPECT_EQ((*calendars)[0].name, "Team");
  EXPECT_EQ((*calendars)[0].account, kNewAccount);
  auto events = ec::list_events(store(), std::nullopt);
  ASSERT_TRUE(events);
  // Exactly one event shows that the window was filled from the chosen calendar during the add,
  // with no separate sync step in the test.
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].title, "Standup");
}

// No browser to open is no failed calendar update: the notice names the
// service and says what went wrong in the user's words.
TEST_F(ExternalDialogs, ABrowserThatDidNotOpenIsSaidPlainly) {
  *cells.connect.settings = {.open_browser = [](const std::string&) { return false; }, .deadline = 20s};
  // The opener returns false, so the task fails at once and its error code must reach the notice
  // as a translated sentence.
  open_add_other_calendar_dialog(overlay, cells.connect);
  frame();
  press("Google Calendar");
  settle();
  EXPECT_TRUE(shows("Google Calendar"));
  EXPECT_TRUE(shows("Could not open a browser for Google Calendar"));
  EXPECT_FALSE(shows("Calendar Update Failed"));
  // A single "Close" also proves that the waiting dialog with its "Cancel" is gone.
  EXPECT_EQ(button_labels(), std::vector<std::string>{"Close"});
}

// Checks the real geometry of a chooser button. press() would miss a button without width, because
// it calls the handler without looking at the layout.
TEST_F(ExternalDialogs, TheChoosersCalendarButtonsShowTheirNamesAndTakeATapWhereTheyAre) {
  google.set_consent(kNewAccount);
  google.put_calendar(kNewAccount, R"({"id":"team","summary":"Team","accessRole":"owner","backgroundColor":"#33b679"})");
  HeldBrowser held;
  *cells.connect.settings = {.open_browser = held.browser().opener(), .deadline = 20s};
  open_add_other_calendar_dialog(overlay, cells.connect);
  frame();
  press("Google Calendar");
  held.release();
  settle();
  ASSERT_TRUE(shows("Choose a Google calendar"));
  // Arranged rectangles are read below, so the layout must be up to date first.
  vc::controller_ensure_layout(*c);
  std::optional<vc::WidgetId> team;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, entry.root, ids);
    for (auto id : ids) {
      auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, id);
      if (b && b->label == "Team") team = id;
    }
  }
  ASSERT_TRUE(team);
  auto* button = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, *team);
  // The rectangle's x and y are its centre, in device units.
  const auto& r = vc::controller_entry(*c, *team)->arranged_rect;
  // Device units: 2 across the 1000 wide viewport.
  EXPECT_GE(r.width * 500.0f + 0.5f, button->intrinsic_width(c->viewport).value_or(1.0f)) << "the name fits";
  // A tap at the button, through the controller's hit testing, adds it.
  EXPECT_TRUE(vc::controller_dispatch_tap(*c, {r.x + r.width * 0.25f, r.y + r.height * 0.25f}));
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
  settle();
  auto calendars = store().list_calendars();
  ASSERT_TRUE(calendars);
  ASSERT_EQ(calendars->size(), 1u);
  EXPECT_EQ((*calendars)[0].name, "Team");
}

// Compares the explanation's left and right edges with those of the dialog around it.
TEST_F(ExternalDialogs, TheExplanationStaysInsideTheDialog) {
  open_add_other_calendar_dialog(overlay, cells.connect);
  frame();
  frame();
  vc::controller_ensure_layout(*c);
  std::optional<vw::Rect> text, dialog;
  for (const auto& entry : overlay.runtime->entries) {
    dialog = vc::controller_entry(*c, entry.root)->arranged_rect;
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*c, entry.root, ids);
    for (auto id : ids) {
      auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(*c, id);
      // rfind with position 0 matches only at the start, so the test depends on the opening words
      // and not on the whole explanation.
      if (t && t->text.rfind("Here you can add", 0) == 0) text = vc::controller_entry(*c, id)->arranged_rect;
    }
  }
  ASSERT_TRUE(text && dialog);
  // Rules out a collapsed text, which would pass both edge checks: 0.1 units are 50 pixels of the
  // 1000 wide viewport.
  EXPECT_GT(text->width, 0.1f);
  EXPECT_GE(text->x - text->width / 2, dialog->x - dialog->width / 2) << "left edge";
  EXPECT_LE(text->x + text->width / 2, dialog->x + dialog->width / 2) << "right edge";
}

// Tries the delete twice from the same confirmation: first while the slot is occupied, then after
// it is free.
TEST_F(ExternalDialogs, TheCardsDeleteRemovesTheEventOrSaysWhyItCouldNotStart) {
  google.put_calendar(ec::testing::kAccount, R"({"id":"work","summary":"Work","accessRole":"owner"})");
  {
    auto db = store().connection();
    // The row is written by hand because no connect runs here; its id is derived just as the add
    // task derives it.
    ASSERT_TRUE(ec::run_statement(*db,
                                  "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable) "
                                  "VALUES (?1, 'google', ?2, 'work', 'Work', '#4285f4', 1)",
                                  {ec::external_local_id(ec::ExternalKind::Google, "calendar", ec::testing::kAccount, "work"),
                                   ec::testing::kAccount}));
  }
  const json event = {{"id", "lunch1"},
                      {"etag", "\"1\""},
                      {"status", "confirmed"},
                      {"summary", "Lunch"},
                      {"start", {{"dateTime", "2025-03-04T12:00:00+00:00"}}},
                      {"end", {{"dateTime", "2025-03-04T13:00:00+00:00"}}}};
  google.put_event(ec::testing::kAccount, "work", event.dump());
  // std::get throws if the payload was not read as an event, so a bad fixture fails here and not
  // later in the delete.
  auto cached = std::get<ec::ExternalEvent>(*ec::google::read_google_event(ec::testing::kAccount, "work", event.dump()));
  // The confirmation's "Delete" reads the cached event, so the store needs it as well as the fake
  // service.
  ASSERT_TRUE(ec::upsert_event_row(store(), cached));

  // Stands in for the event card: the delete needs only an overlay id to close, not the card's
  // real content.
  const auto open_card = [this] {
    qim::vantrel_overlay::dialog::DialogContent card;
    card.title = "Lunch";
    card.has_title = true;
    card.body = std::string("12:00");
    return qim::vantrel_overlay::dialog::overlay_open_dialog(overlay, qim::vantrel_overlay::dialog::application_dialog_spec(),
                                                             std::move(card));
  };

  // A delete still running through the same slot refuses the start.
  ASSERT_TRUE(cells.editor.delete_slot->start("Deleting external calendar event..."));
  external_event_delete_confirm(cells.editor, cached.id, overlay, open_card());
  frame();
  EXPECT_TRUE(shows("Delete this event permanently? This cannot be undone."));
  press("Delete");
  // The card, the confirmation and the notice: a refused start closes neither of the first two.
  EXPECT_EQ(overlay.runtime->entries.size(), 3u);
  EXPECT_TRUE(shows("External calendar"));
  EXPECT_TRUE(shows("task already in progress"));
  // Frees the slot by hand, as no task will ever finish it.
  cells.editor.delete_slot->reset();
  press("Close");
  // The confirmation must still accept a press after a refusal.
  press("Delete");
  EXPECT_TRUE(overlay.runtime->entries.empty()) << "the confirmation and the card close once the delete started";
  settle();
  // A successful delete opens no notice when its result is taken.
  EXPECT_TRUE(overlay.runtime->entries.empty());
  // The outer dereference unwraps the result of the lookup; what must be empty is the event inside
  // it. The next check covers the service's side.
  EXPECT_FALSE(*ec::find_event(store(), cached.id));
  EXPECT_TRUE(google.events(ec::testing::kAccount, "work").empty());
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::calendar::external
