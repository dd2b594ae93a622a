// A preset habit from the dialog's button to the loopback service: the click
// queues the creation, the page's own outbox run sends it through the request
// gate, the dialog closes once the write is recorded, and the service and
// then the page's model hold the new habit.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>

#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "pages/wellbeing/preset_dialog/preset_dialog.h"
#include "wellbeing/controller/tests/service_fixture.h"
#include "wellbeing/widgets/promo_button/promo_button.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using PromoButton = qim::vantrel_widgets::wellbeing::promo_button::VantrelWellbeingPromoButton;

class PresetThroughOutbox : public wellbeing_controller::testing::ServiceFixture {
 protected:
  testing::OverlayProbe probe;
};

TEST_F(PresetThroughOutbox, ExerciseIsSentOnceAndTheServiceAndPageHoldTheHabit) {
  settle();
  const auto habits = [&] {
    const auto model = fake->model();
    return std::count_if(model.records().begin(), model.records().end(),
                         [](const auto& r) { return r.kind == "habit"; });
  };
  const auto habits_before = habits();
  auto dialog = open_preset_habit_dialog(probe.overlay, handles, std::nullopt, nullptr);
  ASSERT_TRUE(dialog);
  probe.frame();
  auto presets = probe.widgets<PromoButton>();
  ASSERT_EQ(presets.size(), 3u);
  ASSERT_EQ(presets[1]->caption, "Exercise");
  presets[1]->on_activate();
  presets[1]->on_activate();
  ASSERT_TRUE(dialog->pending_operation);

  // Page frames and dialog frames in turn, as the host runs them.
  for (int i = 0; i < 20 && probe.open_count() > 0; ++i) {
    settle();
    probe.frame();
  }
  EXPECT_EQ(probe.open_count(), 0u) << "the dialog closes once the write is recorded";
  settle();

  const auto applied = fake->applied();
  ASSERT_EQ(applied.size(), 1u) << "two clicks, one creation";
  const auto body = nlohmann::json::parse(applied[0]);
  const std::string uuid = body["habit"]["uuid"];
  EXPECT_EQ(body["habit"]["title"], "Exercise");
  const auto stored = fake->model().find(uuid);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->kind, "habit");
  EXPECT_EQ(habits(), habits_before + 1);

  // The Sync after the write brings the habit into the page's model, and
  // the outbox is empty again.
  EXPECT_TRUE(state().model.records.get().count({"habit", uuid}));
  ASSERT_TRUE(state().outbox_journal);
  EXPECT_TRUE(state().outbox_journal->pending.empty());
  EXPECT_FALSE(state().outbox_error) << wb::outbox_error_code(*state().outbox_error);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
