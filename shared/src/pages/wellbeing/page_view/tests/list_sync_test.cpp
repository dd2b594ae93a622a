#include <gtest/gtest.h>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_view/list_sync.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;

const std::uint8_t kEn = std::uint8_t(local_settings::Language::en);

TEST(WellbeingListSync, OnlyAChangedPageRebuildsTheCardsOnScreen) {
  auto s = synced_state();
  for (int i = 1; i <= 3; ++i) {
    add_habit(s, {.uuid = habit_id(i)});
    add_policy(s, {.uuid = "p" + std::to_string(i), .habit_uuid = habit_id(i)});
  }
  const std::vector<std::size_t> on_screen = {0, 1, 2};
  std::optional<ListFingerprint> last;
  auto first = wellbeing_list_sync(s, last, kEn, false, on_screen);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->count, 4u);
  EXPECT_EQ(first->heights.size(), 4u);
  EXPECT_EQ(first->card_rows, (std::vector<std::size_t>{1, 2}));

  struct Change {
    const char* what;
    std::function<void(core::wellbeing::WellbeingControllerState&)> apply;
    std::uint8_t language;
    bool busy;
  } changes[] = {
      {"nothing", [](auto&) {}, kEn, false},
      {"data", [](auto& st) { ++st.revision; }, kEn, false},
      {"language", [](auto&) {}, 7, false},
      {"loading", [](auto&) {}, 7, true},
      {"view", [](auto& st) { st.view = 1; }, 7, true},
      {"queued change", [](auto& st) { st.outbox_journal.emplace().pending.resize(1); }, 7, true},
  };
  for (const auto& c : changes) {
    c.apply(s);
    const auto update = wellbeing_list_sync(s, last, c.language, c.busy, on_screen);
    EXPECT_EQ(update.has_value(), std::string(c.what) != "nothing") << c.what;
    EXPECT_FALSE(wellbeing_list_sync(s, last, c.language, c.busy, on_screen)) << c.what << " twice";
  }
  s.section = 1;
  const auto journal = wellbeing_list_sync(s, last, 7, true, on_screen);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->heights, (std::vector<float>{20 + 3 * 18 + 16}));  // the status row's title and three lines
  EXPECT_TRUE(journal->card_rows.empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
