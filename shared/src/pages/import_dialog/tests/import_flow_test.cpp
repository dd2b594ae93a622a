/*
 * Drives the import dialog from choosing a source to a finished upload, pressing buttons by their
 * label and checking the shown text, the dialog state and what the loopback services received.
 * Both tests connect the demo Google account through a fake browser, pick its seeded calendar and
 * confirm one excluded record. The first sends the rest into a newly named calendar; the second
 * breaks the last request and resumes from a new dialog. Each press that starts background work is
 * followed by settle() before anything is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/dialog_driver.h"
#include "testing/fake_browser/fake_browser.h"
#include "testing/fake_google/fake_google_demo.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

using namespace std::chrono_literals;
namespace rt = test::rt;
namespace vc = test::vc;
namespace vw = test::vw;

// The whole way through the dialog against the demo's Google calendar: a
// connection, the calendar, a new calendar's name, one excluded record to
// confirm, and the upload into the calendar service.
class ImportFlow : public test::DialogDriver {
 protected:
  // The base fixture comes first because this adds to the Google service and dialog inputs it
  // owns. Client, demo data, consenting account and browser opener must all be in place before a
  // test chooses kNewGoogleValue, which starts the consent.
  void SetUp() override {
    DialogDriver::SetUp();
    google.set_client(external_calendars::testing::kClientId, "test-secret");
    tavik::testing::seed_google_import_demo(google);
    google.set_consent(tavik::testing::kDemoGoogleAccount);
    inputs.consent.open_browser = browser.opener();
    inputs.consent.deadline = 20s;
  }
  // Joining the browser first ends its visit to the consent page before the base fixture tears
  // down what it talks to.
  void TearDown() override {
    browser.join();
    DialogDriver::TearDown();
  }
  tavik::testing::FakeBrowser browser{tavik::testing::follow_consent_page};
};

TEST_F(ImportFlow, ADemoCalendarImportsIntoANewCalendarAfterItsExclusionIsConfirmed) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  press("Import");
  EXPECT_TRUE(shows("Choose a source calendar")) << "no source yet: the reminder opens";
  press("Close");

  choose_import_source(state, kNewGoogleValue);
  settle();
  // The pointer goes into state->sources, so it holds only while that list is unchanged; it is
  // used at once to choose the source.
  const auto* demo = [&]() -> const ImportSourceCalendar* {
    for (const auto& s : state->sources)
      if (s.calendar_id == "imports@group.example.com") return &s;
    return nullptr;
  }();
  ASSERT_NE(demo, nullptr);
  choose_import_source(state, source_local_id(*demo));
  frame();
  // on_change is called directly, as typing would do; multi-line inputs are skipped so that only
  // single-line ones get the name.
  for (auto* input : widgets<vw::vantrel_text_input::VantrelTextInput>()) {
    if (!input->multi_line) input->on_change("Imported demo");
  }
  press("Import");
  settle();
  // The demo has six records: five can be imported, and "Backwards" waits for the second press.
  EXPECT_TRUE(shows("5 records to import; 1 excluded."));
  EXPECT_TRUE(shows("1. Backwards"));
  EXPECT_EQ(import_primary_button_label(*state), "Import rest");
  press("Import rest");
  settle();
  EXPECT_EQ(state->status_text, "Imported 5 records, including recurrence and exceptions.");
  EXPECT_TRUE(state->finished);
  ASSERT_EQ(applied_lists.size(), 1u);
  bool created = false;
  for (const auto& calendar : applied_lists[0].own) created = created || calendar.name == "Imported demo";
  EXPECT_TRUE(created) << "the new calendar is in the refreshed lists";
  EXPECT_EQ(service.requests("HAPI_BeginCalendarImport").size(), 1u);
}

TEST_F(ImportFlow, AnUploadCutShortIsResumedAfterReopeningWithEveryRecordOnce) {
  // Atomic because the request handler may read it off the test's thread while the test clears it.
  // Only the finishing request is refused, so the records themselves have already been uploaded
  // when the import stops.
  std::atomic<bool> refuse_finish{true};
  imports->on_request([&](const tavik::testing::FakeEnvelope& request) {
    return !(request.req == "HAPI_FinishCalendarImport" && refuse_finish.load());
  });
  auto state = open();
  ASSERT_NE(state, nullptr);
  choose_import_source(state, kNewGoogleValue);
  settle();
  for (const auto& s : state->sources)
    if (s.calendar_id == "imports@group.example.com") choose_import_source(state, source_local_id(s));
  // The destination is written straight into the state, so the rebuild has to be asked for by hand
  // before the next frame.
  state->selected_destination = test::kOwnCalendar;
  state->needs_rebuild = true;
  frame();
  press("Import");
  settle();
  press("Import rest");
  settle();
  EXPECT_TRUE(state->resumable);
  EXPECT_NE(state->status_text.find("Resume safely continues the saved import"), std::string::npos) << state->status_text;

  // A new dialog, as after a restart: only the saved import remembers.
  refuse_finish = false;
  // The inputs must carry the new overlay too, or open() would use the released one.
  rt::overlay_runtime_release(overlay);
  overlay = rt::overlay_runtime_new();
  inputs.overlay = overlay;
  state = open();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->status_text, "Resume the saved import or cancel it. Copied events are kept.");
  press("Resume");
  settle();
  EXPECT_EQ(state->status_text, "Imported 5 records, including recurrence and exceptions.");
  auto documents = imports->documents();
  EXPECT_EQ(documents.size(), 5u);
  // std::unique finds only neighbouring duplicates, hence the sort.
  std::sort(documents.begin(), documents.end());
  EXPECT_EQ(std::unique(documents.begin(), documents.end()), documents.end()) << "a record was sent twice";
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
