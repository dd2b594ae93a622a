// The reminders page against the loopback calendar service: paging through
// the window, the checks a page must pass, and what stops or restarts paging.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/horlane/tests/client_fixture.h"
#include "pages/reminders/reminders_page_state.h"
#include "testing/fake_calendar/fake_effective_reminders.h"

namespace qim_app_shared::pages::reminders {
namespace {

using tavik::testing::FakeEnvelope;
using tavik::testing::FakeRows;

// A fixed clock makes the window exact: it ends at 1'750'000'000'000 + 34'560'000'000 =
// 1'784'560'000'000.
constexpr std::int64_t kNow = 1'750'000'000'000;

// Drives the page state without a view: each test calls the step itself, so it decides when a
// finished load is applied.
class RemindersPage : public core::horlane::testing::ClientFixture {
 protected:
  tavik::testing::FakeEffectiveReminders reminders{service};
  ReminderPage page;

  void SetUp() override {
    // The base comes first, because the configuration handed over next is taken from its client.
    ClientFixture::SetUp();
    core::kd_sockets::transport_set_backend_config(client().config);
    page.now_ms = [] { return kNow; };
  }
  void TearDown() override {
    // Loads still running may use the configuration and the service, so they must end before
    // either is taken down.
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    core::kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }

  /// Frames until no load runs and its result is applied.
  void settle(ChangeCounters counters = {0, 0}) {
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < wait_end) {
      reminders_page_step(page, "u1", counters);
      // `loaded` alone is not enough: it stays set from the earlier rows while a pull's load runs
      // or its answer waits in the slot.
      if (!page.slot->in_flight() && !page.slot->has_result() && page.state->loaded) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the page did not settle";
  }

  std::vector<std::string> offsets_asked() {
    std::vector<std::string> out;
    // The request's parameters are window start, window end, offset and limit, so index 2 is the
    // offset.
    for (const auto& r : service.requests("HAPI_ListMyEffectiveReminders")) out.push_back(r.p3.at(2));
    return out;
  }

  // Builds rows of 15 texts that pass the checks. The strict cases below change them by index: 0
  // is the schedule id, 5 the delivery, 7 the revision, 11 the fire time and 14 the audience.
  FakeRows rows(std::size_t n, std::int64_t fire = kNow + 1000) {
    FakeRows out;
    for (std::size_t i = 0; i < n; ++i) {
      // The id takes 36 characters and the closing null. Its last group is i + 1 in twelve hex
      // digits, so no schedule repeats within one set.
      char id[48];
      std::snprintf(id, sizeof id, "00000000-0000-7000-8000-%012zx", i + 1);
      out.push_back({id, "t", id, "cal-1", "ev", "notification", "", "1", "", "", "", std::to_string(fire), "0", "0",
                     "personal"});
    }
    return out;
  }
};

TEST_F(RemindersPage, PagesThroughTheWindowFiftyAtATime) {
  reminders.add_reminders("u1", 120, kNow + 60'000);
  reminders.add_reminders("u1", 3, kNow + kReminderWindowMs + 1);  // beyond the window
  settle();
  EXPECT_EQ(page.state->rows.size(), 50u);
  EXPECT_EQ(page.state->total, 120u);
  while (reminders_have_more(*page.state)) {
    reminders_page_load_more(page);
    // Loading more leaves `loaded` set from the page before, so it is cleared to make `settle`
    // wait until this page's answer is applied.
    page.state->loaded = false;
    settle();
  }
  EXPECT_EQ(page.state->rows.size(), 120u);
  EXPECT_EQ(offsets_asked(), (std::vector<std::string>{"0", "50", "100"}));
  const auto first = service.requests("HAPI_ListMyEffectiveReminders").at(0).p3;
  EXPECT_EQ(first, (std::vector<std::string>{std::to_string(kNow), std::to_string(kNow + kReminderWindowMs), "0", "50"}));
  // With 120 of 120 rows listed this must send nothing.
  reminders_page_load_more(page);
  EXPECT_FALSE(page.slot->in_flight());
  // The status line does not look at the rows; it gives this text whenever there is no message and
  // no load, even with a full list.
  EXPECT_EQ(reminders_status_line(page), "No upcoming reminders");
}

TEST_F(RemindersPage, ATotalChangedWhilePagingStopsThePaging) {
  reminders.add_reminders("u1", 70, kNow + 60'000);
  reminders.change_total_after(1);
  settle();
  ASSERT_EQ(page.state->rows.size(), 50u);
  reminders_page_load_more(page);
  page.state->loaded = false;
  settle();
  // The second answer is refused as a whole, so the first 50 rows stay as they were. Since 50 is
  // still less than 70, it is the message alone that stops the paging.
  EXPECT_EQ(page.state->rows.size(), 50u);
  EXPECT_EQ(reminders_status_line(page), "Reminders changed while paging. Refresh to reload.");
  EXPECT_FALSE(reminders_have_more(*page.state));
}

TEST_F(RemindersPage, TwoQuickPullsSendOneRequest) {
  reminders.add_reminders("u1", 5, kNow + 60'000);
  settle();
  const auto before = offsets_asked().size();
  reminders_page_refresh_requested(page);
  // The slot is busy with the first pull's load, so this call returns before it changes anything.
  reminders_page_refresh_requested(page);
  settle();
  EXPECT_EQ(offsets_asked().size(), before + 1);
  EXPECT_EQ(page.state->rows.size(), 5u);
  EXPECT_FALSE(page.state->reload_requested);

  // The second pull may come after the first one's answer arrived and
  // before a frame applied it: that answer serves it too.
  reminders_page_refresh_requested(page);
  // Waits without stepping the page, so the answer stays in the slot and the next pull meets it
  // there.
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  ASSERT_TRUE(page.slot->has_result());
  reminders_page_refresh_requested(page);
  settle();
  // One request for the first pair of pulls and one for the second.
  EXPECT_EQ(offsets_asked().size(), before + 2);
}

TEST_F(RemindersPage, AnotherUserOrACalendarChangeStartsAfresh) {
  reminders.add_reminders("u1", 3, kNow + 60'000);
  settle();
  const auto revision = page.state->content_revision;
  // One step both marks the rows as out of date and starts the new load; `loaded` stays false
  // because an answer can be applied in a later step at the earliest.
  reminders_page_step(page, "u1", {1, 0});
  EXPECT_FALSE(page.state->loaded);
  // The same counters must be passed on, as the default {0, 0} would count as another change.
  settle({1, 0});
  EXPECT_GT(page.state->content_revision, revision);
  EXPECT_EQ(offsets_asked().size(), 2u);
  reminders_page_step(page, "u2", {0, 0});
  // The rows go in the very step that sees the new user, before any answer, so one account's
  // reminders are not shown to another.
  EXPECT_TRUE(page.state->rows.empty());
  EXPECT_EQ(page.state->owner, "u2");
}

// Calls the loader directly with prepared replies, so each case meets its checks without the page
// state between. A reply's three numbers are total, offset and limit. The time cases show that the
// window includes its start and excludes its end.
TEST_F(RemindersPage, PagesAndRowsAreCheckedStrictly) {
  const std::int64_t end = kNow + kReminderWindowMs;
  auto with_text = [&](std::size_t column, std::string value) {
    FakeRows r = rows(1);
    r[0][column] = std::move(value);
    return r;
  };
  // Without its last text the row has 14 and lacks the audience, which is the error expected
  // below.
  FakeRows short_row = rows(1);
  short_row[0].pop_back();
  const struct {
    const char* name;
    std::vector<std::string> p3;
    FakeRows p4;
    const char* error;  // empty: accepted
  } cases[] = {
      {"two numbers", {"0", "0"}, {}, "Incomplete reminder pagination"},
      {"empty window", {"0", "0", "50"}, {}, ""},
      {"rows missing", {"3", "0", "50"}, {}, "Invalid reminder page"},
      {"limit 0", {"1", "0", "0"}, rows(1), "Invalid reminder page"},
      {"limit 51", {"1", "0", "51"}, rows(1), "Invalid reminder page"},
      {"plus total", {"+1", "0", "50"}, rows(1), ""},
      {"total and a space", {"1 ", "0", "50"}, rows(1), "invalid unsigned integer \"1 \""},
      {"fourteen texts", {"1", "0", "50"}, short_row, "Invalid effective reminder audience"},
      {"other audience", {"1", "0", "50"}, with_text(14, "team"), "Invalid effective reminder audience"},
      {"other delivery", {"1", "0", "50"}, with_text(5, "sms"), "Invalid reminder row"},
      {"bad schedule", {"1", "0", "50"}, with_text(0, "nope"), "Invalid schedule identity"},
      {"fires at the window end", {"1", "0", "50"}, rows(1, end), "Invalid schedule revision or time"},
      {"fires at the window start", {"1", "0", "50"}, rows(1, kNow), ""},
      {"negative revision", {"1", "0", "50"}, with_text(7, "-1"), "Invalid schedule revision or time"},
  };
  for (const auto& c : cases) {
    service.queue_reply("HAPI_ListMyEffectiveReminders",
                        FakeEnvelope::success("HAPI_ListMyEffectiveReminders", c.p3, c.p4));
    auto page_read = load_effective_reminders(client(), kNow, end, 0);
    if (*c.error) {
      // An assertion rather than an expectation: a page that was wrongly accepted holds no error
      // for the next line to read.
      ASSERT_FALSE(page_read) << c.name;
      EXPECT_EQ(page_read.error().message, c.error) << c.name;
    } else {
      // The streamed text is evaluated only when the expectation fails, so the error is not read
      // from an accepted page.
      EXPECT_TRUE(page_read) << c.name << ": " << page_read.error().message;
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::reminders
