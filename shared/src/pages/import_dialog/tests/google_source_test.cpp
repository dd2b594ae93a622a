/*
 * Tests the choice of Google as the import source: consent in the browser, the picker of the
 * account's calendars, and cancelling the connection. The fixture gives the fake Google service
 * one account with one calendar and routes the browser opener to a held browser. That holds the
 * consent open until release(), so a test can look at the dialog in between. Results then reach
 * the dialog through the driver's settle().
 */
#include <gtest/gtest.h>

#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/dialog_driver.h"
#include "testing/fake_browser/held_browser.h"
#include "vantrel_widgets/vantrelListTile/vantrel_list_tile.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

using namespace std::chrono_literals;
constexpr const char* kTeamAccount = "team@example.com";

using tavik::testing::HeldBrowser;

class GoogleSourceChoice : public test::DialogDriver {
 protected:
  void SetUp() override {
    DialogDriver::SetUp();
    google.set_client(external_calendars::testing::kClientId, "test-secret");
    google.set_consent(kTeamAccount);
    google.put_calendar(kTeamAccount, R"({"id":"team","summary":"Team","accessRole":"owner","backgroundColor":"#33b679"})");
    inputs.consent.open_browser = held.browser().opener();
    // Shorter than the driver's 30 second wait for tasks, so an unanswered consent ends before
    // that wait gives up.
    inputs.consent.deadline = 20s;
  }
  // The picker's entries may be buttons or list tiles, which shows() does not search, so those are
  // tried first.
  bool lists(const std::string& label) {
    for (auto* b : widgets<test::vw::vantrel_button::VantrelButton>()) {
      if (b->label == label) return true;
    }
    for (auto* t : widgets<qim::vantrel_widgets::vantrel_list_tile::VantrelListTile>()) {
      if (t->title == label) return true;
    }
    return shows(label);
  }
  HeldBrowser held;
};

TEST_F(GoogleSourceChoice, WithoutAKnownCalendarTheConsentRunsThenThePickerOffersTheAccountsCalendars) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  choose_google_source_kind(state, "google");
  // Steps without waiting, as the consent task cannot finish before the browser is released.
  frame();
  EXPECT_EQ(state->progress_dialog_mode, ProgressMode::GoogleConnection);
  EXPECT_TRUE(shows("Loading calendars…"));
  held.release();
  settle();
  // The label joins the calendar's summary and its account with a dash: "Team" and the account's
  // address.
  EXPECT_TRUE(lists(std::string("Team \u2014 ") + kTeamAccount));
  EXPECT_TRUE(lists("Choose another Google calendar…"));
  ASSERT_EQ(state->sources.size(), 1u);
  EXPECT_EQ(state->sources[0].account, kTeamAccount);
  EXPECT_EQ(state->status_text, "Choose a source calendar");
  EXPECT_EQ(held.browser().opened().size(), 1u);
}

TEST_F(GoogleSourceChoice, KnownGoogleCalendarsAreOfferedAtOnce) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  // Adding the source by hand makes a Google calendar known before the choice, so no task may
  // start and no browser may open.
  state->sources.push_back({kTeamAccount, "team", "Team", "#33b679", ImportSourceCalendar::Kind::Google});
  choose_google_source_kind(state, "google");
  EXPECT_FALSE(state->task_slot->in_flight());
  frame();
  EXPECT_TRUE(lists(std::string("Team \u2014 ") + kTeamAccount));
  EXPECT_TRUE(held.browser().opened().empty());
  // Choosing a calendar shows it in the form.
  choose_import_source(state, source_local_id(state->sources[0]));
  frame();
  EXPECT_TRUE(shows(std::string("Team \u2014 ") + kTeamAccount));
}

TEST_F(GoogleSourceChoice, CancellingTheConnectionLeavesTheChoiceNotTheCancelText) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  choose_import_source(state, kNewGoogleValue);
  frame();
  ASSERT_EQ(state->progress_dialog_mode, ProgressMode::GoogleConnection);
  EXPECT_TRUE(shows("Connecting Google Calendar…"));
  // The browser is never released here, and the 5 second wait below is shorter than the 20 second
  // consent deadline, so the task can end in time only through the cancel.
  press("Cancel");
  EXPECT_EQ(state->status_text, "Choose a source calendar");
  // The consent stops at once, without the browser coming back.
  ASSERT_TRUE(test::ks::wait_for_spawned_tasks(5s));
  settle();
  // Checked again after settling, because the cancelled task's late result must not overwrite the
  // prompt.
  EXPECT_EQ(state->status_text, "Choose a source calendar");
  EXPECT_FALSE(shows("Google Calendar authorization cancelled"));
  EXPECT_FALSE(state->busy);
  EXPECT_EQ(open_entries(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
