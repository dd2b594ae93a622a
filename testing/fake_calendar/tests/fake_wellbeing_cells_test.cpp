// Log writes to the loopback wellbeing service change the progress it shows:
// the write's reply carries the day (and quota period) cells worked out
// anew, and later date-window reads serve the same cells.

#include <gtest/gtest.h>

#include <map>

#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reads.h"
#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {
namespace {

const std::string kUser = "11111111-1111-4111-8111-111111111111";
const std::string kGeneration = "44444444-4444-4444-8444-444444444444";
const std::string kWalk = "22222222-2222-4222-8222-222222222222";
const std::string kWater = "33333333-3333-4333-8333-333333333333";
// 2024-03-07, a Thursday, 12:00 UTC.
constexpr std::int64_t kNoon = 1709812800000;

// Cell row columns.
enum Column { kDate = 1, kPeriodStart = 2, kPeriodEnd = 3, kState = 4, kValue = 5, kProgress = 10, kVersion = 11 };

class FakeWellbeingCells : public ::testing::Test {
 protected:
  // Both clocks are set to the same instant, since the expected states depend on which days are
  // past, today or still to come: the 5th is over, the 7th is running and the 8th is ahead.
  void SetUp() override {
    service.sign_in(kUser, "tok");
    wellbeing.set_server_now_ms(kNoon);
    reads.set_server_now_ms(kNoon);
    wellbeing.edit([](FakeWellbeingModel& m) {
      m.put_habit(kWalk, 1, "2024-01-01", "{}");
      m.put_policy("55555555-5555-4555-8555-555555555555", kWalk, "2024-01-01",
                   R"({"effective_from":"2024-01-01","time_zone":"UTC","state":"active",)"
                   R"("answer":["boolean","","","","","",[]],"schedule":["fixed","daily",0,[],[],[],0,0,"","",0],)"
                   R"("goal":["boolean","","",true]})");
      // This habit has two goals at different levels: day_goal judges a day's sum of glasses, and
      // goal judges how many successful days the week holds. The walk habit has a single daily
      // goal and so no period cells.
      m.put_habit(kWater, 1, "2024-01-01", "{}");
      // Eight glasses make a good day; two good days a week meet the quota.
      m.put_policy("66666666-6666-4666-8666-666666666666", kWater, "2024-01-01",
                   R"({"effective_from":"2024-01-01","time_zone":"UTC","state":"active",)"
                   R"("answer":{"kind":"quantity","unit":"glasses","currency":""},)"
                   R"("schedule":{"mode":"quota","period":"week","metric":"successful_days","week_start":1},)"
                   R"("goal":{"comparator":"at_least","value":"2","maximum":"","expected":false},)"
                   R"("day_goal":{"comparator":"at_least","value":"8","maximum":"","expected":false}})");
    });
  }

  // Gives each request its own operation id from the shared counter, so no write is taken for a
  // repeat of an earlier one. The helper returns a value, which rules out ASSERT macros, so an
  // unreadable reply is reported and an empty envelope returned.
  FakeEnvelope send(const std::string& op, const std::string& payload) {
    FakeEnvelope request;
    request.req = op;
    request.p1 = kUser;
    request.p2 = "tok";
    request.p3 = {"1", kGeneration, "op-" + std::to_string(++operations), "", payload};
    const auto posted = post(service.base_url() + "/api/horlane/" + op, request.to_json(), 10000);
    auto reply = FakeEnvelope::from_json(posted.body);
    EXPECT_TRUE(reply) << posted.body;
    return reply.value_or(FakeEnvelope{});
  }

  // Puts a day answer (yes or no) of the walk habit.
  FakeEnvelope answer_walk(const std::string& date, bool yes, std::int64_t expected) {
    // The date is part of the derived id, so a second answer for the same day changes the stored
    // entry, and the caller must pass the version that entry has reached.
    const std::string uuid = FakeWellbeingModel::derive_entry_uuid(kUser, "day", kWalk, date);
    return send("HAPI_PutWellbeingHabitLog",
                R"({"action":"put","entry":{"boolean":)" + std::string(yes ? "true" : "false") + R"(,"date":")" + date +
                    R"(","habit_uuid":")" + kWalk + R"(","kind":"day","uuid":")" + uuid +
                    R"("},"expected_version":)" + std::to_string(expected) + R"(,"habit_uuid":")" + kWalk + R"("})");
  }

  // Logs `glasses` of water on `date` as a new observation.
  FakeEnvelope drink(const std::string& date, const std::string& glasses) {
    // The counter goes into the derived id, so two drinks on one date are separate entries that
    // add up, and each can expect version 0 as a new entry.
    const std::string uuid = FakeWellbeingModel::derive_entry_uuid(kUser, "observation", kWater,
                                                                   date + "/" + std::to_string(++operations));
    return send("HAPI_PutWellbeingHabitLog", R"({"action":"put","entry":{"date":")" + date + R"(","habit_uuid":")" +
                                                 kWater + R"(","kind":"observation","uuid":")" + uuid +
                                                 R"(","value":")" + glasses + R"("},"expected_version":0,"habit_uuid":")" +
                                                 kWater + R"("})");
  }

  // The day cells a date-window read serves for `habit`, by date.
  std::map<std::string, FakeTexts> window(const std::string& habit) {
    const FakeEnvelope reply =
        send("HAPI_LoadMyWellbeingWindows", R"({"windows":[{"cursor":"","from_date":"2024-03-01","habit_uuids":[")" +
                                                habit + R"("],"to_date":"2024-03-11"}]})");
    // Dates without a cell are left out of the map, which the refused-write check relies on. A
    // reply without its five lists gives an empty map.
    std::map<std::string, FakeTexts> cells;
    if (reply.p5.size() == 5) {
      for (const auto& row : reply.p5[0]) cells[row[kDate]] = row;
    }
    return cells;
  }

  // wellbeing is built on service, and reads on both, so this order has to stay.
  FakeCalendarService service;
  FakeWellbeing wellbeing{service, kGeneration};
  FakeWellbeingReads reads{service, wellbeing};
  int operations = 0;
};

TEST_F(FakeWellbeingCells, AnAnswerChangesItsDayCellInTheReplyAndInLaterReads) {
  // Seeds a missed day at version 4, so the first answer has an existing cell to replace and must
  // give it a version above 4.
  reads.put_cell({kWalk, "2024-03-05", "2024-03-05", "2024-03-05", "failed", "0", R"(["boolean","","",true])", "", "",
                  "0", "0", "4", "55555555-5555-4555-8555-555555555555", "0", "", "boolean"});
  struct Step {
    const char* name;
    bool yes;
    const char* state;
    const char* value;
    const char* progress;
  };
  const Step steps[] = {{"yes", true, "success", "1", "1"}, {"changed to no", false, "failed", "0", "0"}};
  // The entry's version, not the cell's: the first put expects 0 and the second 1. The cell's
  // version runs separately from the seeded 4.
  std::int64_t expected = 0;
  std::string version = "4";
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const FakeEnvelope reply = answer_walk("2024-03-05", step.yes, expected++);
    ASSERT_EQ(reply.p1, "Success") << reply.to_json();
    ASSERT_EQ(reply.p5.size(), 5u);
    ASSERT_EQ(reply.p5[0].size(), 1u);
    const FakeTexts& cell = reply.p5[0][0];
    EXPECT_EQ(cell[kDate], "2024-03-05");
    EXPECT_EQ(cell[kState], step.state);
    EXPECT_EQ(cell[kValue], step.value);
    EXPECT_EQ(cell[kProgress], step.progress);
    // The texts are turned into numbers because "10" would sort before "9".
    EXPECT_GT(std::stoll(cell[kVersion]), std::stoll(version)) << "a changed cell moves to a new version";
    version = cell[kVersion];
    EXPECT_TRUE(reply.p5[1].empty()) << "a daily habit has no period cells";
    // Compares the whole row, version included, so the read has to serve the very cell the reply
    // carried.
    EXPECT_EQ(window(kWalk)["2024-03-05"], cell);
  }

  // Deleting the answer leaves the past day missed; the day's own is still open.
  const std::string uuid = FakeWellbeingModel::derive_entry_uuid(kUser, "day", kWalk, "2024-03-05");
  // The two puts above left the entry at version 2, which the delete has to name.
  const FakeEnvelope removed = send("HAPI_DeleteWellbeingHabitLog", R"({"action":"delete","entry_uuid":")" + uuid +
                                                                        R"(","expected_version":2,"habit_uuid":")" +
                                                                        kWalk + R"("})");
  ASSERT_EQ(removed.p1, "Success") << removed.to_json();
  ASSERT_EQ(removed.p5[0].size(), 1u);
  EXPECT_EQ(removed.p5[0][0][kState], "failed");
  EXPECT_EQ(removed.p5[0][0][kValue], "0");
  // A plain no fails the day at once, even though the 7th is not over. A quantity below its goal
  // on the same day is partial instead, as the next test shows.
  EXPECT_EQ(answer_walk("2024-03-07", false, 0).p5[0].at(0)[kState], "failed");
  // Nothing is logged on the 8th, so its cell has to be worked out on request before a window read
  // can serve it.
  reads.refresh_cells(kWalk, "2024-03-08");
  EXPECT_EQ(window(kWalk)["2024-03-08"][kState], "future");

  // A refused write changes no cell.
  const FakeEnvelope stale = answer_walk("2024-03-06", true, 7);
  // No entry is stored for the 6th, so an expected version of 7 cannot match and the write is
  // refused.
  EXPECT_NE(stale.p1, "Success");
  EXPECT_TRUE(stale.p5.empty() || stale.p5[0].empty());
  // The 6th was neither seeded, answered nor refreshed, so a cell here could only have come from
  // the refused write.
  EXPECT_EQ(window(kWalk).count("2024-03-06"), 0u);
}

// The steps build on one another and must keep their order. The closing drink falls on Sunday 3
// March, in the week before: 9 glasses meet the day goal, but one good day is short of the two the
// quota asks for.
TEST_F(FakeWellbeingCells, ObservationsAddUpToTheDayGoalAndGoodDaysToTheWeeksQuota) {
  struct Step {
    const char* date;
    const char* glasses;
    const char* day_state;
    const char* day_value;
    const char* day_progress;
    const char* week_state;
    const char* week_value;
  };
  // The week of Monday 2024-03-04 to Sunday 2024-03-10; today is the 7th.
  const Step steps[] = {
      {"2024-03-04", "8", "success", "8", "1", "partial", "1"},
      {"2024-03-05", "3", "failed", "3", "0.375", "partial", "1"},
      {"2024-03-07", "4", "partial", "4", "0.5", "partial", "1"},
      {"2024-03-07", "4", "success", "8", "1", "success", "2"},
      {"2024-03-05", "5", "success", "8", "1", "success", "3"},
  };
  // Progress is the day's sum over 8. Three glasses on the 5th give 0.375 and a failed day because
  // it is past, while four on the 7th give 0.5 and only partial because it is today. Four more
  // bring the 7th to 8, the second good day, and the quota is met. Five more on the 5th then turn
  // that failed day into a success, and the week's value rises to 3, past its goal of 2.
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.date) + " +" + step.glasses);
    const FakeEnvelope reply = drink(step.date, step.glasses);
    ASSERT_EQ(reply.p1, "Success") << reply.to_json();
    // A drink touches one day and one week, so one row is due in each list: day cells first,
    // period cells second.
    ASSERT_EQ(reply.p5[0].size(), 1u);
    ASSERT_EQ(reply.p5[1].size(), 1u);
    const FakeTexts& day = reply.p5[0][0];
    const FakeTexts& week = reply.p5[1][0];
    EXPECT_EQ(day[kState], step.day_state);
    EXPECT_EQ(day[kValue], step.day_value);
    EXPECT_EQ(day[kProgress], step.day_progress);
    // A quota habit's day cell carries the bounds of its week, with the closing Sunday included.
    EXPECT_EQ(day[kPeriodStart], "2024-03-04");
    EXPECT_EQ(day[kPeriodEnd], "2024-03-10");
    // A period cell is dated by the first day of its period, whichever day was logged.
    EXPECT_EQ(week[kDate], "2024-03-04");
    EXPECT_EQ(week[kState], step.week_state);
    EXPECT_EQ(week[kValue], step.week_value);
    // The served day cell must equal the reply's in every column, after later drinks on a day as
    // well as after its first.
    EXPECT_EQ(window(kWater)[step.date], day);
  }
  // The previous week is over: short of its quota it failed.
  EXPECT_EQ(drink("2024-03-03", "9").p5[1].at(0)[kState], "failed");
}

}  // namespace
}  // namespace tavik::testing
