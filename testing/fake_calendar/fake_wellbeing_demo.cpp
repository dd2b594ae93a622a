#include "testing/fake_calendar/fake_wellbeing_demo.h"

#include <date/date.h>

#include <sstream>

namespace tavik::testing {
namespace {

const std::vector<std::string> kPolicies = {"5eed0000-0000-4000-8000-00000000000b",
                                            "5eed0000-0000-4000-8000-00000000000c"};

std::string habit_body(const std::string& uuid, const std::string& title) {
  return R"({"uuid":")" + uuid + R"(","title":")" + title +
         R"(","question":"","description":"","colour":"#2e7d32","icon":"b","categories":[],"tags":[],"order":1,)"
         R"("time_of_day":"","start_date":"2024-01-01","version":1,"created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

std::string policy_body(const std::string& uuid, const std::string& habit) {
  return R"({"uuid":")" + uuid + R"(","habit_uuid":")" + habit +
         R"(","effective_from":"2024-01-01","time_zone":"UTC","state":"active","answer":["boolean","","","","","",[]],)"
         R"("schedule":["fixed","daily",0,[],[],[],0,0,"","",0],"goal":["boolean","","",true],)"
         R"("checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

}  // namespace

const std::vector<std::string>& demo_wellbeing_habits() {
  static const std::vector<std::string> habits = {"5eed0000-0000-4000-8000-00000000000a",
                                                  "5eed0000-0000-4000-8000-00000000000d"};
  return habits;
}

void seed_wellbeing_demo(FakeWellbeing& wellbeing, FakeWellbeingReads& reads, const std::string& today) {
  const auto& habits = demo_wellbeing_habits();
  const char* const titles[] = {"Walk", "Read"};
  wellbeing.edit([&](FakeWellbeingModel& model) {
    for (std::size_t i = 0; i < habits.size(); ++i) {
      model.put_habit(habits[i], 1, "2024-01-01", habit_body(habits[i], titles[i]));
      model.put_policy(kPolicies[i], habits[i], "2024-01-01", policy_body(kPolicies[i], habits[i]));
    }
    // Days count in UTC from Monday, so the journal has a period to list.
    model.put_settings("demo", R"({"categories":null,"habit_order":null,"notification_privacy":"full",)"
                               R"("quiet_hours":{"enabled":false,"end":"07:00","start":"22:00"},)"
                               R"("time_zone":"UTC","version":1,"view":"today","week_start":1})");
  });
  // An automation that was never switched on, with three texts to start from:
  // the section shows, sends nothing.
  reads.set_affirmation_config(
      R"({"enabled":false,"reminders":[],"rotation":"shuffle","seed":"","start_date":"2024-01-01","texts":[)"
      R"({"enabled":true,"text":"I am calm and focused.","uuid":"5eed0000-0000-4000-8000-0000000000a1"},)"
      R"({"enabled":true,"text":"Small steps add up.","uuid":"5eed0000-0000-4000-8000-0000000000a2"},)"
      R"({"enabled":true,"text":"I finish what I start.","uuid":"5eed0000-0000-4000-8000-0000000000a3"}],)"
      R"("time_zone":"UTC","version":0})",
      0);
  std::istringstream in(today);
  date::sys_days last;
  in >> date::parse("%F", last);
  if (in.fail()) return;
  for (std::size_t i = 0; i < habits.size(); ++i) {
    for (int back = 29; back >= 0; --back) {
      const std::string day = date::format("%F", last - date::days(back));
      const bool done = (back + static_cast<int>(i)) % 3 != 0;
      reads.put_cell({habits[i], day, day, day, done ? "success" : "failed", done ? "1" : "0",
                      R"(["boolean","","",true])", "", "", "0", done ? "1" : "0", "1", kPolicies[i], "0", "",
                      "boolean"});
    }
  }
}

void seed_demo_reflections(FakeWellbeingReads& reads, const std::string& owner, const std::string& today) {
  std::istringstream in(today);
  date::sys_days last;
  in >> date::parse("%F", last);
  if (in.fail()) return;
  const struct {
    int back;
    bool complete;
  } entries[] = {{1, true}, {3, false}, {4, true}, {6, true}};
  for (const auto& e : entries) reads.put_reflection_marker(owner, date::format("%F", last - date::days(e.back)), e.complete, 1);
}

}  // namespace tavik::testing
