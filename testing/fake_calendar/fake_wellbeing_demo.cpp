/*
 * Fills the loopback wellbeing service with fixed demo data counted back from the day passed as
 * `today`. Two of the seeders share seed_habits, which puts habits and policies into the model and
 * ready-made cells into the reads; seed_demo_answer_logs then writes the entries behind those
 * cells and has the cells refreshed. They agree because they use the same tables, the same habit
 * order and the same modulo-three rule for missed days. Reflections are seeded apart from the
 * habits, as a marker and a record per day. A `today` that does not parse drops the dated data
 * without an error.
 */
#include "testing/fake_calendar/fake_wellbeing_demo.h"

#include <date/date.h>

#include <chrono>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

// Runs parallel to kAnswers: one index picks both the policy uuid and its answer, so the two lists
// must keep the same length and order.
const std::vector<std::string> kPolicies = {
    "5eed0000-0000-4000-8000-00000000000b", "5eed0000-0000-4000-8000-00000000000c",
    "5eed0000-0000-4000-8000-0000000000d3", "5eed0000-0000-4000-8000-0000000000d4",
    "5eed0000-0000-4000-8000-0000000000d5"};

// How each demo habit is answered: a yes/no, a weekly quota of glasses, a
// rating and a duration.
struct DemoAnswer {
  const char* title;
  // This and the arrays below are spliced into the policy body as they stand, so they must be
  // valid JSON.
  const char* answer;    // the policy's answer array
  const char* schedule;  // the policy's schedule array
  const char* goal;      // the policy's goal array
  const char* day_goal;  // under a quota, what makes one day successful (and its cells' goal); else null
  const char* unit;
  // Repeats the first item of the answer array, because the seeded cells take it from here without
  // decoding that array.
  const char* kind;
  // Has to meet the goal that judges a day, since seeded cells show it beside the state "success".
  const char* done_value;
};
// The first two rows belong to demo_wellbeing_habits and the other three to demo_answer_habits.
// The size of the first list is the offset into this table, so a row added or moved here needs the
// same change there and in kPolicies.
const DemoAnswer kAnswers[] = {
    {"Walk", R"(["boolean","","","","","",[]])", R"(["fixed","daily",0,[],[],[],0,0,"","",0])",
     R"(["boolean","","",true])", nullptr, "", "boolean", "1"},
    {"Read", R"(["boolean","","","","","",[]])", R"(["fixed","daily",0,[],[],[],0,0,"","",0])",
     R"(["boolean","","",true])", nullptr, "", "boolean", "1"},
    // Eight glasses make a good day; five good days a week meet the quota.
    {"Water", R"(["quantity","glasses","","0","20","",[]])",
     R"(["quota","",0,[],[],[],0,0,"week","successful_days",1])", R"(["at_least","5","",false])",
     R"(["at_least","8","",false])", "glasses", "quantity", "8"},
    {"Mood", R"(["rating","","","1","5","1",[]])", R"(["fixed","daily",0,[],[],[],0,0,"","",0])",
     R"(["at_least","4","",false])", nullptr, "", "rating", "4"},
    {"Meditate", R"(["duration","","","","","",[]])", R"(["fixed","daily",0,[],[],[],0,0,"","",0])",
     R"(["at_least","600000","",false])", nullptr, "", "duration", "600000"},
};

// The title goes between quotes without escaping, so a title in the table must not hold a quote or
// a backslash.
std::string habit_body(const std::string& uuid, const std::string& title) {
  return R"({"uuid":")" + uuid + R"(","title":")" + title +
         R"(","question":"","description":"","colour":"#2e7d32","icon":"b","categories":[],"tags":[],"order":1,)"
         R"("time_of_day":"","start_date":"2024-01-01","version":1,"created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

// The zone is the caller's text and goes through the JSON library for quoting, unlike the table's
// ready-made fragments. Without a day goal the key is left out, and fake_cells_for then judges
// days by the policy's goal.
std::string policy_body(const std::string& uuid, const std::string& habit, const DemoAnswer& a,
                        const std::string& zone) {
  return R"({"uuid":")" + uuid + R"(","habit_uuid":")" + habit +
         R"(","effective_from":"2024-01-01","time_zone":)" + nlohmann::json(zone).dump() +
         R"(,"state":"active","answer":)" + a.answer +
         R"(,"schedule":)" + a.schedule + R"(,"goal":)" + a.goal +
         (a.day_goal ? R"(,"day_goal":)" + std::string(a.day_goal) : std::string()) + R"(,"checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

}  // namespace

std::string demo_wellbeing_settings(const std::string& zone) {
  // Weeks start on Monday, so the journal has a period to list.
  return R"({"categories":null,"habit_order":null,"notification_privacy":"full",)"
         R"("quiet_hours":{"enabled":false,"end":"07:00","start":"22:00"},)"
         R"("time_zone":)" + nlohmann::json(zone).dump() + R"(,"version":1,"view":"today","week_start":1})";
}

const std::vector<std::string>& demo_wellbeing_habits() {
  static const std::vector<std::string> habits = {"5eed0000-0000-4000-8000-00000000000a",
                                                  "5eed0000-0000-4000-8000-00000000000d"};
  return habits;
}

// The order is water, mood, meditation; seed_demo_answer_logs tells them apart by index, not by
// uuid.
const std::vector<std::string>& demo_answer_habits() {
  static const std::vector<std::string> habits = {"5eed0000-0000-4000-8000-0000000000c3",
                                                  "5eed0000-0000-4000-8000-0000000000c4",
                                                  "5eed0000-0000-4000-8000-0000000000c5"};
  return habits;
}

namespace {

// The habits of `habits` (the demo answers from `first` on) with a month of
// cells ending with `today`.
void seed_habits(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& today,
                 const std::string& zone, const std::vector<std::string>& habits, std::size_t first) {
  // A single edit puts the habits in together with their policies, under the service's lock.
  wellbeing.edit([&](FakeWellbeingModel& model) {
    for (std::size_t i = 0; i < habits.size(); ++i) {
      const std::size_t n = first + i;
      model.put_habit(habits[i], 1, "2024-01-01", habit_body(habits[i], kAnswers[n].title));
      model.put_policy(kPolicies[n], habits[i], "2024-01-01", policy_body(kPolicies[n], habits[i], kAnswers[n], zone));
    }
  });
  std::istringstream in(today);
  date::sys_days last;
  in >> date::parse("%F", last);
  // Habits and policies are already stored here, so an unreadable date only leaves out the cells.
  if (in.fail()) return;
  for (std::size_t i = 0; i < habits.size(); ++i) {
    const std::size_t n = first + i;
    for (int back = 29; back >= 0; --back) {
      const std::string day = date::format("%F", last - date::days(back));
      // Every third day is missed, shifted by the table index: Walk (0) misses today and 3 days
      // ago, Read (1) misses 2 and 5 days ago. seed_demo_answer_logs repeats this rule, so both
      // must change together.
      const bool done = (back + static_cast<int>(n)) % 3 != 0;
      const DemoAnswer& a = kAnswers[n];
      // The sixteen texts follow the order of cell_row in fake_wellbeing_cells.cpp. First and last
      // are the day itself, even for the weekly quota.
      reads.put_cell({habits[i], day, day, day, done ? "success" : "failed", done ? a.done_value : "0",
                      a.day_goal ? a.day_goal : a.goal,
                      a.unit, "", "0", done ? "1" : "0", "1", kPolicies[n], "0", "", a.kind});
    }
  }
}

}  // namespace

void seed_wellbeing_answer_demo(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& today,
                                const std::string& zone) {
  // The offset of two skips Walk and Read, so these habits start at Water.
  seed_habits(wellbeing, reads, today, zone, demo_answer_habits(), demo_wellbeing_habits().size());
}

// Writes entries for the habits of both habit seeders but creates no habit or policy itself, and
// without a policy in force fake_cells_for yields no cells. Run those seeders first, with the same
// `today`.
void seed_demo_answer_logs(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& owner,
                           const std::string& today) {
  std::istringstream in(today);
  date::sys_days last;
  in >> date::parse("%F", last);
  if (in.fail()) return;
  const auto& habits = demo_answer_habits();
  const std::size_t first = demo_wellbeing_habits().size();
  // One logged answer: an observation at `hour` o'clock, or the day's own entry.
  auto entry = [&](const std::string& habit, date::sys_days day, const char* kind, const std::string& value,
                   int hour, std::optional<bool> yes = std::nullopt) {
    const std::string date = date::format("%F", day);
    // The hour counts from midnight UTC, whatever zone the policies name.
    const std::int64_t at =
        std::chrono::duration_cast<std::chrono::milliseconds>((day + std::chrono::hours(hour)).time_since_epoch())
            .count();
    // A day entry's uuid depends on owner, habit and date, so there is one a day. An observation
    // adds its hour, "/9" or "/16" for water, which keeps two on the same day apart.
    const std::string uuid = std::string(kind) == "day"
                                 ? FakeWellbeingModel::derive_entry_uuid(owner, "day", habit, date)
                                 : FakeWellbeingModel::derive_entry_uuid(owner, kind, habit, date + "/" + std::to_string(hour));
    // The key is left out when there is no yes or no to tell; day_outcome then sees no answer
    // instead of a "no".
    const std::string answer = yes ? std::string(R"("boolean":)") + (*yes ? "true," : "false,") : std::string();
    const std::string body = "{" + answer + R"("checked":[],"created_at_ms":)" + std::to_string(at) + R"(,"date":")" + date +
                             R"(","deleted":false,"habit_uuid":")" + habit + R"(","kind":")" + kind +
                             R"(","note":"","occurred_at_ms":)" + std::to_string(std::string(kind) == "day" ? 0 : at) +
                             R"(,"reporting_complete":false,"session_uuid":"","source":"manual","status":"",)"
                             R"("updated_at_ms":)" + std::to_string(at) + R"(,"uuid":")" + uuid + R"(","value":")" +
                             value + R"(","version":1})";
    return FakeRecord{"entry", uuid, 1, "", false, habit, date, body};
  };
  const auto& yes_no = demo_wellbeing_habits();
  wellbeing.edit([&](FakeWellbeingModel& model) {
    // The yes/no habits: a yes behind every day their cells show met; the
    // missed days and today are left unanswered.
    for (std::size_t i = 0; i < yes_no.size(); ++i) {
      for (int back = 29; back >= 1; --back) {
        // The bare `i` can stand in for the table index, as these habits start at row 0.
        if ((back + static_cast<int>(i)) % 3 == 0) continue;
        model.put(entry(yes_no[i], last - date::days(back), "day", "", 0, true));
      }
    }
    for (std::size_t i = 0; i < habits.size(); ++i) {
      for (int back = 29; back >= 0; --back) {
        const date::sys_days day = last - date::days(back);
        // Adding `first` restores the table index used for the seeded cells. Water is row 2, so
        // yesterday is a miss: (1 + 2) % 3 is 0.
        const bool met = (back + static_cast<int>(first + i)) % 3 != 0;
        const std::string& habit = habits[i];
        if (i == 0 && met) {  // water: a morning and an afternoon
          // Neither entry reaches the day goal of 8 glasses alone; 3 and 5 together just do. A
          // missed day gets no entry.
          model.put(entry(habit, day, "observation", "3", 9));
          model.put(entry(habit, day, "observation", "5", 16));
        } else if (i == 1) {  // mood: every day rated
          // A missed day is still rated, with a 2 below the goal of 4, so it counts as recorded.
          // The 4 and the 5 both meet the goal.
          model.put(entry(habit, day, "day", met ? (back % 2 ? "4" : "5") : "2", 0));
        } else if (i == 2 && met) {  // meditation: ten or fifteen minutes
          // Values are milliseconds; the shorter one, 600000, exactly reaches the at_least goal.
          model.put(entry(habit, day, "observation", back % 2 ? "600000" : "900000", 7));
        }
      }
    }
  });
  // Runs once the edit is over and the whole log is in place. Days without an entry are refreshed
  // too, so no seeded cell in the thirty days is passed over.
  for (const auto* group : {&yes_no, &habits}) {
    for (const auto& habit : *group) {
      for (int back = 29; back >= 0; --back) reads.refresh_cells(habit, date::format("%F", last - date::days(back)));
    }
  }
}

void seed_wellbeing_demo(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& today,
                         const std::string& zone) {
  // These habits use the table from its start, so the offset is 0.
  seed_habits(wellbeing, reads, today, zone, demo_wellbeing_habits(), 0);
  wellbeing.edit([&](FakeWellbeingModel& model) { model.put_settings("demo", demo_wellbeing_settings(zone)); });
  // An automation that was never switched on, with three texts to start from:
  // the section shows, sends nothing.
  reads.set_affirmation_config(
      R"({"enabled":false,"reminders":[],"rotation":"shuffle","seed":"","start_date":"2024-01-01","texts":[)"
      R"({"enabled":true,"text":"I am calm and focused.","uuid":"5eed0000-0000-4000-8000-0000000000a1"},)"
      R"({"enabled":true,"text":"Small steps add up.","uuid":"5eed0000-0000-4000-8000-0000000000a2"},)"
      R"({"enabled":true,"text":"I finish what I start.","uuid":"5eed0000-0000-4000-8000-0000000000a3"}],)"
      R"("time_zone":)" + nlohmann::json(zone).dump() + R"(,"version":0})",
      0);
}

void seed_demo_reflections(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& owner,
                           const std::string& today, const std::string& zone) {
  std::istringstream in(today);
  date::sys_days last;
  in >> date::parse("%F", last);
  if (in.fail()) return;
  struct Item {
    const char* text;
    const char* why;
  };
  const struct {
    int back;
    // Stored as given, not worked out from the items; in this table the complete days are those
    // with three items.
    bool complete;
    std::vector<Item> items;
  } entries[] = {
      // Today's is begun, so the journal's default range of today lists it.
      {0, false, {{"Sun through the kitchen window", ""}}},
      {1, true, {{"Coffee with Mara on the balcony", "We finally caught up"},
                 {"The tram came right away", ""},
                 {"Finished the chapter I started last week", "It was worth the wait"}}},
      {3, false, {{"A quiet morning", ""}}},
      {4, true, {{"Rain on the window while reading", ""},
                 {"My sister called", "She got the job"},
                 {"Soup that turned out well", "First try"}}},
      {6, true, {{"A walk by the river", "The light was golden"},
                 {"Helped a neighbour carry boxes", ""},
                 {"Slept eight hours", ""}}},
  };
  for (const auto& e : entries) {
    const std::string day = date::format("%F", last - date::days(e.back));
    // The marker and the record below repeat the same flag and version, so that a list of days and
    // the opened day agree.
    reads.put_reflection_marker(owner, day, e.complete, 1);
    // The day's record itself, which the reflection dialog reads.
    const std::string uuid = FakeWellbeingModel::derive_entry_uuid(owner, "reflection", "", day);
    // An empty `why` is kept as empty text, so the items all have both keys.
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : e.items) items.push_back({{"text", item.text}, {"why", item.why}});
    const nlohmann::json body{{"uuid", uuid}, {"date", day},           {"time_zone", zone},
                              {"items", items}, {"complete", e.complete}, {"version", 1}};
    // A reflection has no parent habit, and the owner enters the record only through the derived
    // uuid, which allows one reflection per owner and day.
    wellbeing.edit([&](FakeWellbeingModel& m) { m.put(FakeRecord{"reflection", uuid, 1, "", false, "", day, body.dump()}); });
  }
}

}  // namespace tavik::testing
