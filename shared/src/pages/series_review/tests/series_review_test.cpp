// The review of an unfinished Google series change: what it says for each
// state of the change, which buttons it offers, that its actions do nothing
// for another signed-in account, and how it is drawn.
#include <gtest/gtest.h>

#include "core/kdSockets/runtime_services.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_events.h"
#include "local_settings/settings_store.h"
#include "pages/series_review/series_recovery_step.h"
#include "pages/series_review/series_review_text.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::pages::series_review {
namespace {

using external_calendars::google_series::Operation;
using external_calendars::google_series::PendingSeriesChange;
using nlohmann::json;
namespace rt = qim::vantrel_overlay::runtime;

constexpr auto kEnglish = local_settings::Language::en;

// A change owned by "user-1". Only the successor body tells an edit from a deletion; how far the
// change got is left to each test. The two titles differ, so an edit counts as a rename unless the
// test clears the original one.
Operation pending(bool edit) {
  Operation op;
  op.summary = "Daily standup";
  op.original_summary = "Standup";
  op.boundary = json{{"dateTime", "2024-01-15T09:00:00+01:00"}};
  op.owner = "user-1";
  op.account = "me@example.com";
  op.calendar_id = "work";
  op.operation_id = std::string(32, 'c');
  op.master_id = "weekly1";
  if (edit) op.successor_body = json{{"id", op.operation_id}};
  return op;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SeriesReviewTexts, SayWhichChangeWhereItStandsAndWhatIsOffered) {
  // The flags are the input, the remaining members the expected wording. `original_summary` is
  // both: it goes into the operation and decides which event name is expected.
  struct Case {
    const char* name;
    bool edit, trimmed, successor, conflict;
    std::string original_summary;
    const char* title;
    const char* action;
    const char* state;
    const char* cause;
    bool retry;
    bool new_title_line;
  };
  const std::vector<Case> cases = {
      {"trimmed deletion", false, true, false, false, "Standup", "Google event deletion wasn’t completed",
       "Delete this and following events",
       "The repeating event has been shortened. Some individually edited events still need to be deleted.",
       "Tavik couldn’t finish saving this change to Google Calendar.", true, false},
      {"edit stopped by a newer Google edit", true, false, true, true, "Standup", "Google event edit wasn’t completed",
       "Edit this and following events",
       "The updated repeating events are saved, but the original events still need updating. Some dates may show both.",
       "This event was changed in Google Calendar after you began editing. Tavik stopped to protect the newer changes.",
       false, true},
      {"edit not confirmed, no earlier title", true, false, false, false, "", "Google event edit wasn’t completed",
       "Edit this and following events", "We couldn’t confirm that Google saved this change.",
       "Tavik couldn’t finish saving this change to Google Calendar.", true, false},
      {"trimmed edit", true, true, true, false, "Standup", "Google event edit wasn’t completed",
       "Edit this and following events",
       "The updated repeating events are saved. Some old events still need to be removed.",
       "Tavik couldn’t finish saving this change to Google Calendar.", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Operation op = pending(c.edit);
    op.trimmed = c.trimmed;
    // Only the presence of a successor matters to the text, so a bare id is enough.
    if (c.successor) op.successor = json{{"id", op.operation_id}};
    op.original_summary = c.original_summary;
    // The empty calendar name brings in the fallback, which the "Calendar: Google Calendar" check
    // below expects.
    const auto texts = series_review_texts(op, c.conflict, "", kEnglish);
    EXPECT_EQ(texts.title, c.title);
    EXPECT_TRUE(contains(texts.details, std::string("Action: ") + c.action)) << texts.details;
    EXPECT_TRUE(contains(texts.details, "Event: " + (c.original_summary.empty() ? op.summary : c.original_summary)));
    EXPECT_TRUE(contains(texts.details, "Calendar: Google Calendar\nGoogle account: me@example.com"));
    EXPECT_TRUE(contains(texts.details, "\nStarting with: ")) << texts.details;
    // The boundary is 09:00 at +01:00, so finding 09:00 shows that the time wasn't converted to
    // another zone.
    EXPECT_TRUE(contains(texts.details, "09:00")) << texts.details;
    // Compared as a flag, so the line must also be absent from deletions and from the edit without
    // an earlier title.
    EXPECT_EQ(contains(texts.details, "\nNew title: Daily standup"), c.new_title_line);
    EXPECT_TRUE(contains(texts.message, c.state));
    EXPECT_TRUE(contains(texts.message, c.cause));
    EXPECT_EQ(texts.offers_retry, c.retry);
    // Pins the order of the paragraphs, which the separate searches above would not notice.
    EXPECT_TRUE(texts.message.starts_with(texts.details + "\n\n" + c.cause + "\n\n" + c.state + "\n\n"));
    EXPECT_TRUE(texts.confirm_message.starts_with(texts.details + "\n\nTavik will stop trying"));
  }
}

// Gives the tests a store cache and an overlay runtime without a page. Handlers are called
// directly and their effect is read from the number of open dialogs and from the recovery slot.
class SeriesReviewDialog : public tavik::testing::ClientServicesTest {
 protected:
  SeriesRecoveryCells cells{std::make_shared<external_calendars::ExternalStoreSlot>()};
  rt::OverlayHandle overlays = rt::overlay_runtime_new();
  void TearDown() override {
    // The runtime was made by hand for each test and is released by hand, before the base class
    // tears down its services.
    rt::overlay_runtime_release(overlays);
    ClientServicesTest::TearDown();
  }
  std::size_t open_dialogs() {
    auto controller = qim::vantrel_controller::controller_new({800, 600, 1});
    // A frame is built before counting, so the number reflects the dialogs as they stand after
    // that frame.
    rt::overlay_build_frame(overlays, *controller);
    return overlays.runtime->entries.size();
  }
};

TEST_F(SeriesReviewDialog, AConflictOffersOnlyLaterAndStop) {
  sign_in("user-1");
  // The second member of the braces is `series_changed`, which the dialog passes on as the
  // conflict flag.
  const auto content = series_review_dialog_content(cells, {pending(true), true}, std::nullopt);
  std::vector<std::string> labels;
  for (const auto& b : content.buttons) labels.push_back(b.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Later", "Stop this edit"}));
  EXPECT_TRUE(contains(std::get<std::string>(content.body),
                       "This event was changed in Google Calendar after you began editing."));
}

// The change belongs to "user-1" while "user-2" is signed in. Both "Try again" (1) and stop (2)
// must then close the review, open no confirmation and start no task.
TEST_F(SeriesReviewDialog, AfterAnAccountSwitchItsActionsOnlyCloseIt) {
  sign_in("user-2");
  for (const std::size_t pressed : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(pressed);
    const auto content = series_review_dialog_content(cells, {pending(true), false}, std::nullopt);
    // Asserted before indexing, as a conflict would leave two buttons and make index 2 invalid.
    ASSERT_EQ(content.buttons.size(), 3u);
    auto action = content.buttons[pressed].action;
    const auto id = qim::vantrel_overlay::dialog::overlay_open_dialog(
        overlays, qim::vantrel_overlay::dialog::application_dialog_spec(), content);
    ASSERT_EQ(open_dialogs(), 1u);
    action(overlays, id, 0);
    EXPECT_EQ(open_dialogs(), 0u);
    EXPECT_FALSE(cells.slot->task_status().in_flight);
  }
}

// Follows a stop from the review through the confirmation and the real recovery task to the stored
// checkpoint.
TEST_F(SeriesReviewDialog, AConfirmedStopClosesTheChangeAndBothDialogs) {
  sign_in("user-1");
  auto store = external_calendars::ExternalCalendarStore::open(*cells.stores);
  ASSERT_TRUE(store) << store.error().message;
  // The same parts as in calendar_name, and the same account and calendar as in pending(), so the
  // operation and this row refer to one calendar.
  const std::string calendar = external_calendars::external_local_id(external_calendars::ExternalKind::Google,
                                                                     "calendar", "me@example.com", "work");
  {
    // The inner scope lets go of the connection before the dialogs and the recovery task use the
    // store.
    auto db = store->connection();
    ASSERT_TRUE(external_calendars::run_statement(
        *db,
        "INSERT INTO calendars (id, kind, account, remote_id, name, color_hex, writable, pending_refresh_json) "
        "VALUES (?1, 'google', 'me@example.com', 'work', 'Work', '#4285f4', 1, '[]')",
        {calendar}));
  }
  const Operation op = pending(true);
  // Saved under the signed-in owner, so the task has a change to close; the final checks load it
  // back the same way.
  ASSERT_TRUE(external_calendars::google_series::save_series_checkpoint("user-1", op));

  const auto review = qim::vantrel_overlay::dialog::overlay_open_dialog(
      overlays, qim::vantrel_overlay::dialog::application_dialog_spec(),
      series_review_dialog_content(cells, {op, true}, std::nullopt));
  ASSERT_EQ(open_dialogs(), 1u);
  // Built a second time because the first content went into the dialog. Its handlers share the
  // same cells and are given the open review's id, so they act on the real dialog.
  auto content = series_review_dialog_content(cells, {op, true}, std::nullopt);
  content.buttons.back().action(overlays, review, 0);  // "Stop this edit"
  ASSERT_EQ(open_dialogs(), 2u);
  // Takes the arguments the stop button used, with `review` as the id to close, so its button
  // behaves like the one on screen.
  const auto confirm = series_stop_confirmation_content(cells, {op, true}, review, std::nullopt);
  ASSERT_EQ(confirm.buttons.size(), 2u);
  EXPECT_EQ(confirm.title, "Stop saving this event edit?");
  // The confirmation was opened last, so its entry is at the back.
  const auto confirm_id = overlays.runtime->entries.back().id;
  // Button 0 is "Cancel"; 1 is the stop itself.
  confirm.buttons[1].action(overlays, confirm_id, 0);
  // The task runs on its own, so its result is taken only after the spawned work has ended.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  auto result = cells.slot->take_result();
  // Two levels are checked: whether a result was there at all, and whether it was a success.
  ASSERT_TRUE(result && *result) << (result ? result->error() : "no result");
  EXPECT_EQ(open_dialogs(), 0u);
  auto stored = external_calendars::google_series::load_series_checkpoint("user-1");
  ASSERT_TRUE(stored && *stored);
  // A stop leaves the checkpoint stored and marks it both abandoned and complete, rather than
  // deleting it.
  EXPECT_TRUE((*stored)->abandoned);
  EXPECT_TRUE((*stored)->complete);
}

TEST(SeriesReviewScreenshot, TheReviewIsDrawn) {
  tavik::testing::PageScreenshot shot(800, 700);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  // No store cache is set, so the drawn text uses the fallback calendar name and needs no
  // database.
  SeriesRecoveryCells cells;
  Operation op = pending(false);
  op.trimmed = true;
  open_series_review_dialog(cells, shot.overlay, {op, false}, std::nullopt);
  for (int i = 0; i < 12; ++i) shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("series_review_deletion", TAVIK_BINARY_DIR));
  EXPECT_GT(shot.dark_pixels(100, 600, 180), 500u);
  EXPECT_EQ(shot.dark_pixels(0, 40, 180), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::series_review
