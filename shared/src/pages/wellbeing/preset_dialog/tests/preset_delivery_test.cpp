// A preset habit's creation as the loopback service receives and applies it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/wellbeing/client.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "pages/wellbeing/preset_dialog/preset_habits.h"
#include "testing/fake_calendar/fake_wellbeing.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;

// The fake service, the cell's model and the request all use this one generation.
constexpr const char* kGeneration = "99999999-9999-4999-8999-999999999999";
constexpr const char* kSettingsUuid = "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee";

class PresetDelivery : public wb::testing::GateFixture {};

TEST_F(PresetDelivery, TheServiceReceivesTheWeeklyHabitInKeyOrder) {
  auto session = fresh_account("preset-delivery");
  tavik::testing::FakeWellbeing fake(service, kGeneration);
  wb::WellbeingControllerCell cell;
  cell.state.model = wb::testing::sample_model(kGeneration);
  cell.state.model.server_now_ms = 1'709'335'800'000;  // 2024-03-01 23:30 UTC
  cell.state.model.settings_uuid = kSettingsUuid;
  // The key repeats the record's own kind and uuid. The body says UTC and version 3, a saved
  // setting, so the absent opener zone plays no part and 23:30 UTC stays on 2024-03-01.
  cell.state.model.records.edit()[{"settings", kSettingsUuid}] = wb::Record{
      "settings", kSettingsUuid, 1, std::string(64, 'f'), false, "", "",
      R"({"time_zone":"UTC","week_start":1,"categories":null,"habit_order":null,)"
      R"("quiet_hours":{"start":"22:00","end":"07:00","enabled":false},"view":"today",)"
      R"("notification_privacy":"full","version":3})"};
  auto request = preset_habit_request(cell, kGeneration, std::nullopt, habit_preset(1, languages::Language::hi));
  ASSERT_TRUE(request);
  auto sent = send(session, *request);
  ASSERT_TRUE(sent);
  EXPECT_TRUE(sent->success) << sent->code;
  const auto applied = fake.applied();
  ASSERT_EQ(applied.size(), 1u);
  // The whole text is compared, so a payload parsed and written again on its way would fail here
  // even with equal values.
  EXPECT_EQ(applied[0], request->payload_json) << "sent as written, members in byte order";

  const auto body = nlohmann::ordered_json::parse(applied[0]);
  const auto& policy = body["policy"];
  EXPECT_EQ(policy["schedule"]["mode"], "quota");
  EXPECT_EQ(policy["schedule"]["period"], "week");
  EXPECT_EQ(policy["schedule"]["metric"], "successful_days");
  EXPECT_EQ(policy["goal"]["comparator"], "at_least");
  // The count travels as a string, not as a JSON number.
  EXPECT_EQ(policy["goal"]["value"], "3");
  // This checks the JSON type: "true" in quotes or a 1 would fail.
  EXPECT_TRUE(policy["day_goal"]["expected"].is_boolean());
  EXPECT_EQ(body["habit"]["start_date"], "2024-03-01");
  // The uuid comes from the body that was sent, so the service must have stored the habit under
  // the uuid the client chose.
  const auto stored = fake.model().find(body["habit"]["uuid"].get<std::string>());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->kind, "habit");

  // The same operation again is a replay, not a second habit.
  auto again = send(session, *request);
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->success);
  // The second send succeeds as well, so only the unchanged count shows that nothing was applied
  // twice.
  EXPECT_EQ(fake.applied().size(), 1u);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
