/*
 * Checks the timer rules as plain functions and then the timer dialog as it runs on a fake server.
 * The rule tests build loaded data in memory. The dialog tests put JSON records in the fake, open
 * the catalogue, pick the habit and open its timer through the fixture. Time is fixed on both
 * sides: the server stands at kNoonMs and the dialog reads the fixture's own steady clock, so
 * clock texts and deadlines can be compared exactly. Work and frames move on only when a test
 * asks, so a load or a save shows after a wait and a frame.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pages/wellbeing/dialog_rows/tests/dialog_fixture.h"
#include "pages/wellbeing_catalogue/catalogue_dialog.h"
#include "pages/wellbeing_catalogue/timer_dialog.h"
#include "pages/wellbeing_catalogue/timer_rules.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "wellbeing/controller/wellbeing_page_controller.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "wellbeing/widgets/timer_clock/timer_clock.h"

namespace qim_app_shared::pages::wellbeing_catalogue {
namespace {

namespace wb = core::wellbeing;
namespace rt = qim::vantrel_overlay::runtime;
namespace wc = wellbeing_controller;
namespace tc = qim::vantrel_widgets::wellbeing::timer_clock;
using nlohmann::json;
using std::chrono::milliseconds;

constexpr const char* kHabit = "00000000-0000-4000-8000-0000000000a1";
constexpr const char* kPolicy = "00000000-0000-4000-8000-0000000000b1";
constexpr const char* kTimer = "00000000-0000-4000-8000-0000000000c1";
constexpr std::int64_t kNoonMs = wellbeing::testing::kDialogNoonMs;
const std::string kRev(64, 'd');

// The baseline from which a timer may be started: an active policy with a duration answer and no
// end, begun before the test day, and no timer open. Tests change one thing at a time from here.
wb::LoadedTimers duration_habit() {
  wb::LoadedTimers d;
  d.habit.habit.uuid = kHabit;
  d.habit.habit.start_date = "2025-12-01";
  d.habit.version = 2;
  d.habit.revision = kRev;
  wb::LoadedPolicy p;
  p.policy.uuid = kPolicy;
  p.policy.effective_from = "2025-12-01";
  p.policy.time_zone = "Europe/Berlin";
  p.policy.state = "active";
  p.policy.answer.kind = "duration";
  p.policy.end.kind = "none";
  d.habit.policies.push_back(p);
  // kNoonMs is in milliseconds and this field counts seconds, hence the division.
  d.habit.server_time = {kNoonMs / 1000, 0};
  return d;
}

wb::LoadedTimer timer_with_segments(std::size_t segments, const std::string& state) {
  wb::LoadedTimer t;
  t.timer.uuid = kTimer;
  t.timer.state = state;
  t.timer.mode = "stopwatch";
  // Segments are 5 ms long with 5 ms gaps, so they never overlap: index 2 gives 20 to 25. One
  // segment therefore means 5 ms elapsed.
  for (std::size_t i = 0; i < segments; ++i) t.timer.segments.push_back({std::int64_t(i) * 10, std::int64_t(i) * 10 + 5});
  t.version = 1;
  t.revision = kRev;
  return t;
}

// The upper bound is 7 * 24 * 3600 = 604800 seconds, which is accepted while 604801 is not. Outer
// spaces are ignored; fractions, signs, zero and empty text give no value.
TEST(TimerRules, CountdownDurationsAreWholeSecondsUpToAWeek) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {" 90 ", 90'000}, {"604800", 604'800'000}, {"1", 1'000}, {"0", std::nullopt},
      {"604801", std::nullopt}, {"1.5", std::nullopt}, {"-5", std::nullopt}, {"", std::nullopt}};
  for (const auto& [text, ms] : cases) EXPECT_EQ(parse_countdown_ms(text), ms) << "'" << text << "'";
  TimerChoice choice;
  choice.action = "start";
  choice.mode = "countdown";
  choice.countdown_seconds = " 90 ";
  choice.new_timer_uuid = kTimer;
  // The raw text goes in with its spaces, so this also shows that building a request parses the
  // seconds itself: " 90 " becomes 90000 ms.
  auto request = timer_action_request(duration_habit(), choice, "gen");
  ASSERT_TRUE(request);
  EXPECT_EQ(json::parse(request->payload_json)["target_ms"], 90000);
}

// 256 segments is the limit. At 255 there is room for one more, so both moves are still allowed in
// their own state; at 256 both are refused.
TEST(TimerRules, AFullTimerOffersNeitherPauseNorResume) {
  const std::int64_t now = kNoonMs;
  EXPECT_TRUE(may_pause(timer_with_segments(255, "running")));
  EXPECT_FALSE(may_pause(timer_with_segments(256, "running")));
  EXPECT_TRUE(may_resume(timer_with_segments(255, "paused"), now));
  EXPECT_FALSE(may_resume(timer_with_segments(256, "paused"), now));
  wb::LoadedTimer spent = timer_with_segments(1, "paused");
  spent.timer.mode = "countdown";
  // The single segment runs from 0 to 5, so elapsed time equals the target exactly. Equality
  // already counts as reached.
  spent.timer.target_ms = 5;
  EXPECT_FALSE(may_resume(spent, now)) << "a countdown that has reached its target";
}

// Each case starts from a fresh duration_habit() and breaks one condition, so a failure points at
// a single rule. The two dates lie on either side of the test day: a start of 2026-01-06 is still
// to come, and an end of 2026-01-04 has passed.
TEST(TimerRules, OnlyAnActiveDurationPolicyThatHasBegunIsDue) {
  struct Case {
    const char* name;
    std::function<void(wb::LoadedTimers&)> change;
    bool due;
  };
  const Case cases[] = {
      {"active duration", [](wb::LoadedTimers&) {}, true},
      {"paused", [](wb::LoadedTimers& d) { d.habit.policies[0].policy.state = "paused"; }, false},
      {"yes/no", [](wb::LoadedTimers& d) { d.habit.policies[0].policy.answer.kind = "boolean"; }, false},
      {"before its start", [](wb::LoadedTimers& d) { d.habit.habit.start_date = "2026-01-06"; }, false},
      {"ended",
       [](wb::LoadedTimers& d) {
         d.habit.policies[0].policy.end = {"date", "2026-01-04", ""};
       },
       false},
      {"a timer open", [](wb::LoadedTimers& d) { d.timers.push_back(timer_with_segments(0, "running")); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    wb::LoadedTimers d = duration_habit();
    c.change(d);
    EXPECT_EQ(can_start_timer(d), c.due);
  }
}

// The uuid is spliced in from kHabit so that the body agrees with the key under which SetUp stores
// the record.
std::string habit_body() {
  return R"({"uuid":")" + std::string(kHabit) +
         R"(","title":"Practice","question":"","description":"","colour":"","colour2":"","colour3":"","icon":"",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"anytime","start_date":"2025-12-01","version":1,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

// Answer, schedule, goal and end are arrays read by position, so an entry can't be dropped or
// moved without changing the meaning of those after it. The answer kind comes first and must stay
// "duration" for a timer to be startable.
std::string policy_body() {
  return R"({"uuid":")" + std::string(kPolicy) + R"(","habit_uuid":")" + kHabit +
         R"(","effective_from":"2025-12-01","time_zone":"Europe/Berlin","state":"active",)"
         R"("answer":["duration","","","","","",[]],"schedule":["fixed","daily",1,[],[],[],0,0,"","",0],)"
         R"("goal":["at_least","60000","",true],"checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

// There are no segments, and a running timer began at kNoonMs, which is also the server's present.
// Elapsed time is thus 0 in both states and the full 90 seconds remain.
std::string timer_body(const std::string& state) {
  const bool running = state == "running";
  return R"({"uuid":")" + std::string(kTimer) + R"(","habit_uuid":")" + kHabit + R"(","policy_uuid":")" + kPolicy +
         R"(","time_zone":"Europe/Berlin","state":")" + state + R"(","mode":"countdown","target_ms":90000,)"
         R"("running_since_ms":)" + std::to_string(running ? kNoonMs : 0) +
         R"(,"segments":[],"started_at_ms":)" + std::to_string(kNoonMs) +
         R"(,"finished_at_ms":0,"version":1})";
}

// Puts one habit with one duration policy in the fake for every dialog test. A test that needs an
// existing timer must store its record before open_timer(), because the dialog loads while it
// opens.
class TimerDialogTest : public wellbeing::testing::WellbeingDialogFixture {
 protected:
  void SetUp() override {
    // The base set-up has to run first, since the reads are built on its service and fake.
    WellbeingDialogFixture::SetUp();
    reads.emplace(service, *fake);
    reads->set_server_now_ms(kNoonMs);
    fake->put_record({"habit", kHabit, "1", kRev, "0", "", "2025-12-01", habit_body()});
    fake->put_record({"policy", kPolicy, "1", kRev, "0", kHabit, "2025-12-01", policy_body()});
  }
  // The catalogue lists the habit, it is picked and its timer opened.
  std::shared_ptr<TimerDialog> open_timer() {
    catalogue = open_habit_catalogue_dialog(overlay, handles);
    if (!catalogue) return nullptr;
    // The catalogue's load must have finished and been taken up by a frame before the habit is
    // picked. open_timer_dialog returns null while that load is in flight or when the habit isn't
    // among the timer habits.
    wait();
    probe.frame();
    catalogue->state.selected = kHabit;
    auto dialog = open_timer_dialog(*catalogue, [this] { return now; });
    // The wait lets the timer load finish and the frame lets build_timer_dialog take the result.
    // Without the frame, state.data would still be empty.
    wait();
    probe.frame();
    return dialog;
  }
  // Null stands for no clock and also for more than one, so a clock left behind by a rebuild fails
  // the test too.
  tc::VantrelWellbeingTimerClock* clock_widget() {
    auto clocks = probe.widgets<tc::VantrelWellbeingTimerClock>();
    return clocks.size() == 1 ? clocks[0] : nullptr;
  }
  // Joins the option values of all dropdowns on show. With one timer the timer picker is absent,
  // so the list is just the actions.
  std::vector<std::string> offered_actions() {
    std::vector<std::string> out;
    for (auto* d : probe.widgets<qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown>()) {
      for (const auto& o : d->options) out.push_back(o.value);
    }
    return out;
  }

  // Moves only when a test assigns it; the dialog's clock lambda reads it through the fixture.
  std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
  std::optional<tavik::testing::FakeWellbeingReads> reads;
  std::shared_ptr<CatalogueDialog> catalogue;
};

TEST_F(TimerDialogTest, ARunningCountdownTicksOnceASecondDownToZero) {
  fake->put_record({"timer", kTimer, "1", kRev, "0", kHabit, "", timer_body("running")});
  auto dialog = open_timer();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(dialog->state.data) << dialog->state.message;
  EXPECT_EQ(probe.open_count(), 1u) << "the catalogue closed";
  tc::VantrelWellbeingTimerClock* clock = clock_widget();
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->shown_text(now), "00:01:30");
  int frames = 0;
  // The bound of 200 ends the loop should the clock never stop asking for deadlines. A correct run
  // stops by itself after 90000 / 1000 = 90 frames.
  for (auto deadline = clock->next_deadline(); deadline && frames < 200; deadline = clock->next_deadline()) {
    EXPECT_EQ(*deadline - now, milliseconds(1000)) << "one frame a second";
    now = *deadline;
    ++frames;
  }
  EXPECT_EQ(frames, 90);
  EXPECT_EQ(clock->shown_text(now), "00:00:00");
  EXPECT_EQ(offered_actions(), (std::vector<std::string>{"", "pause", "finish", "cancel"}));
}

TEST_F(TimerDialogTest, APausedTimerDrawsNoFramesAndOffersResume) {
  fake->put_record({"timer", kTimer, "1", kRev, "0", kHabit, "", timer_body("paused")});
  auto dialog = open_timer();
  ASSERT_TRUE(dialog && dialog->state.data);
  tc::VantrelWellbeingTimerClock* clock = clock_widget();
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->shown_text(now), "00:01:30");
  // No deadline means that the clock asks for no further redraw while paused.
  EXPECT_FALSE(clock->next_deadline());
  EXPECT_TRUE(probe.shows_text("Paused"));
  EXPECT_EQ(offered_actions(), (std::vector<std::string>{"", "resume", "finish", "cancel"}));
}

// The window's close asks over seconds typed for a countdown, only while
// the countdown is chosen, and no longer once the outbox holds the start.
TEST_F(TimerDialogTest, HoldsTypedTextWhileTheCountdownSecondsDifferUntilSaved) {
  auto dialog = open_timer();
  ASSERT_TRUE(dialog && dialog->state.data) << (dialog ? dialog->state.message : "");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
  choose_timer_mode(dialog->state, "countdown");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "the offered seconds are nothing typed";
  set_countdown_seconds(dialog->state, "90");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  // Switching the mode keeps the typed seconds, which is why "90" is still there when the
  // countdown is chosen again below.
  choose_timer_mode(dialog->state, "stopwatch");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "a stopwatch does not use them";
  choose_timer_mode(dialog->state, "countdown");
  choose_timer_action(dialog->state, "start");
  send_timer_action(*dialog);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
}

TEST_F(TimerDialogTest, ACountdownOutOfRangeIsRefusedAndNinetySecondsStarts) {
  auto dialog = open_timer();
  ASSERT_TRUE(dialog && dialog->state.data) << (dialog ? dialog->state.message : "");
  EXPECT_FALSE(clock_widget()) << "no timer yet: the start form";
  choose_timer_mode(dialog->state, "countdown");
  choose_timer_action(dialog->state, "start");
  // A refused send leaves action and mode as they were, so each round only has to replace the
  // text.
  for (const char* typed : {"0", "604801", "1.5"}) {
    SCOPED_TRACE(typed);
    set_countdown_seconds(dialog->state, typed);
    send_timer_action(*dialog);
    EXPECT_EQ(dialog->state.message,
              "Choose an action. Countdown duration must be 1\u2013604800 whole seconds. Confirm discarding.");
    EXPECT_FALSE(dialog->state.pending_write);
  }
  set_countdown_seconds(dialog->state, " 90 ");
  send_timer_action(*dialog);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  EXPECT_EQ(json::parse(dialog->state.pending_write->payload_json)["target_ms"], 90000);
  // Sent and gone from the journal: the timer is loaded again.
  for (int i = 0; i < 20 && !(dialog->state.data && !dialog->state.data->timers.empty()); ++i) {
    // Each round lets queued work run, drives the page and draws a frame. The frame is where the
    // dialog sees that its write has left the journal and starts the reload, which then needs a
    // further round to show up.
    wait();
    wc::run_wellbeing_page(handles);
    probe.frame();
  }
  ASSERT_TRUE(dialog->state.data) << dialog->state.message;
  ASSERT_EQ(dialog->state.data->timers.size(), 1u);
  EXPECT_EQ(dialog->state.data->timers[0].timer.target_ms, 90000);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_catalogue
