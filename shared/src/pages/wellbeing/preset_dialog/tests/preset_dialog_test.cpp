/*
 * Checks the request built for a preset habit and the behaviour of the dialog that queues it. Each
 * test puts a settings record, a service time and an account into the controller state; the dialog
 * tests then open the dialog on a probe overlay and run its frames by hand. Clicks are direct
 * calls of a button's on_activate. Queued work is only counted or dropped here: the tests write
 * finished operations and outbox errors into the state themselves, and the next frames must react
 * to them.
 */
#include "pages/wellbeing/preset_dialog/preset_dialog.h"

#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/kdSockets/json_reader.h"
#include "pages/wellbeing/habit_creation_body/create_habit_body.h"
#include "pages/wellbeing/preset_dialog/preset_habits.h"
#include "wellbeing/controller/tests/controller_fixture.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "wellbeing/widgets/promo_button/promo_button.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace kc = core::kd_core;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;

constexpr const char* kSettingsUuid = "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee";
// 2024-03-01 23:30 UTC: already the 2nd in Berlin.
constexpr std::int64_t kLateEveningMs = 1'709'335'800'000;

// A settings body in JSON. The zone is pasted in without escaping, so it must hold no quotes or
// backslashes; version 0 means settings that were never saved.
std::string settings_body(const std::string& zone, int version) {
  return R"({"time_zone":")" + zone + R"(","week_start":1,"categories":null,"habit_order":null,)"
         R"("quiet_hours":{"start":"22:00","end":"07:00","enabled":false},"view":"today",)"
         R"("notification_privacy":"full","version":)" + std::to_string(version) + "}";
}

// Signs in one account before each test and clears the queued work, the session and the runtime
// services after it.
class PresetHabits : public wc::testing::ControllerFixture {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    executor.attach();
    auto guard = kc::client_state_lock();
    guard->primary_login_identifier = "owner@example.org";
    guard->session_token = "token";
    guard->user_uuid = "owner-1";
    // The user uuid and this number must equal what hold() writes into the controller state, which
    // is how the state belongs to the signed-in account.
    guard->sign_in_generation = 7;
  }
  void TearDown() override {
    executor.clear();
    {
      // The inner block releases the client state lock before the runtime services are detached.
      auto guard = kc::client_state_lock();
      kc::client_sign_out_local(guard.session());
    }
    core::kd_sockets::attach_runtime_services(nullptr);
  }
  // Fills the state with one settings record for the signed-in account. A second call replaces
  // that record under the same key, which is how a test changes the zone midway.
  void hold(const std::string& zone = "Europe/Berlin", int version = 3) {
    hold_data();
    state().account = "owner-1";
    state().sign_in_generation = 7;
    state().model.server_now_ms = kLateEveningMs;
    state().model.settings_uuid = kSettingsUuid;
    state().model.records.edit()[{"settings", kSettingsUuid}] =
        wb::Record{"settings", kSettingsUuid, 1, std::string(64, 'f'), false, "", "", settings_body(zone, version)};
  }
  void frame() { probe.frame(); }
  template <class W>
  std::vector<W*> widgets() {
    return probe.widgets<W>();
  }

  wc::testing::ManualExecutor executor;
  testing::OverlayProbe probe;
  // A reference into the probe, so it has to be declared after it: members are initialised in
  // order of declaration.
  rt::OverlayHandle& overlay = probe.overlay;
};

TEST_F(PresetHabits, TodayIsTheServiceDayInTheHabitZone) {
  struct Case {
    const char* name;
    std::string zone;
    int version;
    std::optional<std::string> opener;
    std::int64_t server_ms;
    std::string want;  // a date, or an error text
  };
  // Berlin is one hour ahead of UTC in March, so 23:30 on the 1st is 00:30 on the 2nd there. An
  // unusable settings zone stays an error even at version 0 with a good opener zone: the opener
  // zone replaces never-saved settings, it does not repair them.
  const Case cases[] = {
      {"settings zone", "Europe/Berlin", 3, std::nullopt, kLateEveningMs, "2024-03-02"},
      {"saved settings beat the calendar zone", "UTC", 3, "Europe/Berlin", kLateEveningMs, "2024-03-01"},
      {"never-saved settings take the calendar zone", "UTC", 0, "Europe/Berlin", kLateEveningMs, "2024-03-02"},
      {"never-saved settings without a calendar zone", "UTC", 0, std::nullopt, kLateEveningMs, "2024-03-01"},
      {"bad settings zone", "Mars/Base", 0, "Europe/Berlin", kLateEveningMs, "timezone"},
      {"empty settings zone", "", 3, std::nullopt, kLateEveningMs, "timezone"},
      {"clock never set", "UTC", 3, std::nullopt, 0, "server clock"},
      {"clock before 1970", "UTC", 3, std::nullopt, -5, "server clock"},
      {"clock past the calendar", "UTC", 3, std::nullopt, INT64_MAX, "server clock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hold(c.zone, c.version);
    state().model.server_now_ms = c.server_ms;
    auto request = preset_habit_request(*handles.state, "gen-1", c.opener, habit_preset(0, languages::Language::en));
    // A row that wants a date fails here too if an error comes back, because the error text is
    // compared with the date.
    if (!request) {
      EXPECT_EQ(request.error(), c.want);
      continue;
    }
    auto body = decode_create_habit_text(request->payload_json);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->habit.start_date, c.want);
    EXPECT_EQ(body->policy.effective_from, c.want);
    EXPECT_EQ(body->habit.title, "Quit Smoking");
    EXPECT_EQ(body->policy.schedule.frequency, "daily");
  }
  hold();
  // The record itself stays in the model; losing the uuid that points to it is enough for the
  // "settings" error.
  state().model.settings_uuid.reset();
  EXPECT_EQ(preset_habit_request(*handles.state, "gen-1", std::nullopt, habit_preset(0, languages::Language::hi)).error(), "settings");
}

TEST_F(PresetHabits, ExerciseClickedTwiceQueuesOneWeeklyHabit) {
  hold();
  auto dialog = open_preset_habit_dialog(overlay, handles, std::nullopt, nullptr);
  ASSERT_TRUE(dialog);
  frame();
  auto presets = widgets<vw::wellbeing::promo_button::VantrelWellbeingPromoButton>();
  ASSERT_EQ(presets.size(), 3u);
  EXPECT_EQ(presets[1]->caption, "Exercise");
  // Comparing pointers shows that the button uses the shared decoded picture, not a second
  // decoding of it.
  EXPECT_EQ(presets[1]->picture.get(), exercise_promo_art().get());
  presets[1]->on_activate();
  // No frame runs between the two clicks, so the first one must block the second by itself and
  // cannot rely on a redraw.
  presets[1]->on_activate();
  EXPECT_EQ(executor.queued(), 1u) << "one creation at a time";
  ASSERT_TRUE(dialog->pending_operation);
  EXPECT_FALSE(dialog->cancel_enabled->load());

  frame();
  EXPECT_EQ(overlay.runtime->entries.size(), 1u) << "still open while the outbox works";
  // Plays the part of the outbox, which reports a recorded write by its operation id.
  state().finished_operations.push_back(*dialog->pending_operation);
  // Two frames, since noticing the finished operation and removing the dialog need not happen in
  // the same one.
  frame();
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty()) << "closed once recorded";
  EXPECT_TRUE(dialog->cancel_enabled->load());
  executor.clear();
}

TEST_F(PresetHabits, ExercisePresetIsAWeeklyQuotaOfThreeDays) {
  hold();
  auto request = preset_habit_request(*handles.state, "gen-1", std::nullopt, habit_preset(1, languages::Language::hi));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->api, "HAPI_CreateWellbeingHabit");
  auto body = decode_create_habit_text(request->payload_json);
  ASSERT_TRUE(body);
  const auto& p = body->policy;
  EXPECT_EQ(p.schedule.mode, "quota");
  EXPECT_EQ(p.schedule.period, "week");
  EXPECT_EQ(p.schedule.metric, "successful_days");
  // The goal counts days in the week and the day goal below decides whether one day counts. With
  // yes on Monday, Wednesday and Friday, three days succeed and "at_least 3" is met.
  EXPECT_EQ(p.goal, (wb::Goal{"at_least", "3", "", false}));
  ASSERT_TRUE(p.day_goal);
  EXPECT_EQ(*p.day_goal, (wb::Goal{"boolean", "", "", true}));
  EXPECT_EQ(p.answer.kind, "boolean");
  // The raw text is searched as well, because the decoded goal would not show which members were
  // written or in which order.
  EXPECT_NE(request->payload_json.find(R"("day_goal":{"comparator":"boolean","expected":true)"), std::string::npos);
}

TEST_F(PresetHabits, ErrorsOpenTheErrorDialogAndKeepThePresets) {
  hold("Mars/Base");
  auto dialog = open_preset_habit_dialog(overlay, handles, std::nullopt, nullptr);
  ASSERT_TRUE(dialog);
  frame();
  widgets<vw::wellbeing::promo_button::VantrelWellbeingPromoButton>()[1]->on_activate();
  frame();
  // The preset dialog and the error dialog on top of it. The request failed before anything was
  // queued, so there is no operation to wait for.
  ASSERT_EQ(overlay.runtime->entries.size(), 2u);
  EXPECT_EQ(executor.queued(), 0u);
  EXPECT_FALSE(dialog->pending_operation);

  // An outbox error for a queued creation frees the presets again.
  hold();
  // Sets a pending operation by hand in place of a click, so the outbox error below has a creation
  // to end.
  dialog->pending_operation = "op-9";
  state().outbox_error = wb::outbox_refusal("219004");
  frame();
  EXPECT_FALSE(dialog->pending_operation);
  EXPECT_EQ(overlay.runtime->entries.size(), 3u);

  // A sign-out closes the preset dialog on its next frame.
  state().account = "someone-else";
  // Only the preset dialog leaves: of the three entries, the two error dialogs remain.
  frame();
  frame();
  EXPECT_EQ(overlay.runtime->entries.size(), 2u);
}

TEST_F(PresetHabits, ThePicturesStandAboveTheCustomButtonAtFullHeight) {
  hold();
  ASSERT_TRUE(open_preset_habit_dialog(overlay, handles, std::nullopt, nullptr));
  frame();
  // The rectangles read below exist only after a layout pass, so one is forced here.
  vc::controller_ensure_layout(*probe.c);
  std::vector<vw::Rect> pictures;
  std::optional<vw::Rect> custom;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<vc::WidgetId> ids;
    vc::controller_collect_subtree(*probe.c, entry.root, ids);
    for (auto id : ids) {
      const auto* mounted = vc::controller_entry(*probe.c, id);
      if (vc::controller_widget_as<vw::wellbeing::promo_button::VantrelWellbeingPromoButton>(*probe.c, id)) {
        pictures.push_back(mounted->arranged_rect);
      } else if (auto* b = vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*probe.c, id);
                 b && b->label == "Add a custom habit") {
        custom = mounted->arranged_rect;
      }
    }
  }
  ASSERT_EQ(pictures.size(), 3u);
  ASSERT_TRUE(custom);
  // Arranged rectangles are in device coordinates: 2 units across the
  // 1000 x 800 viewport, y growing upwards.
  const auto px_high = [](const vw::Rect& r) { return r.height * 400.0f; };
  // One unit is half the viewport: 800 / 2 = 400 pixels high and 1000 / 2 = 500 wide. A picture
  // 100 pixels high therefore measures 0.25 units.
  const auto px_wide = [](const vw::Rect& r) { return r.width * 500.0f; };
  // The huge start value lets the first picture pass. A rectangle's y is its centre, so y plus
  // half the height is its upper edge, and that must lie strictly below the lower edge of the row
  // before.
  float above = 1e9f;  // the lower edge of the row above
  for (const auto& r : pictures) {
    EXPECT_NEAR(px_high(r), 100.0f, 0.5f) << "a picture button is as high as it asks";
    EXPECT_GT(px_wide(r), 200.0f);
    EXPECT_LT(r.y + r.height / 2, above) << "one below the other, in preset order";
    above = r.y - r.height / 2;
  }
  EXPECT_LT(custom->y + custom->height / 2, above) << "the custom habit button comes last";
  EXPECT_NEAR(px_high(*custom), 40.0f, 0.5f);
}

TEST_F(PresetHabits, NoWritableScopeOpensNothing) {
  hold();
  // The account and the data are in order here; the full queue alone makes the state unwritable,
  // and opening returns null.
  state().outbox_error = wb::OutboxError{wb::OutboxFailure::QueueFull, {}};
  EXPECT_FALSE(open_preset_habit_dialog(overlay, handles, std::nullopt, nullptr));
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
