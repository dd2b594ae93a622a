/*
 * Checks how a sync decides between doing nothing, patching the cards on screen and rebuilding the
 * list. Each call compares the page's state, language and busy flag with a memory of the last call
 * and returns an update only if something differs. One state and one memory run through a whole
 * series of changes, so their order matters. The update also carries the item count, the row
 * heights and which rows on screen are cards.
 */
#include <gtest/gtest.h>

#include "local_settings/local_settings.h"
#include "pages/wellbeing/habit_cards/testing/card_fixture.h"
#include "pages/wellbeing/page_sections/section_rows.h"
#include "pages/wellbeing/page_view/list_sync.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

using namespace testing;

const auto kEn = local_settings::Language::en;
const auto kDe = local_settings::Language::de;

TEST(WellbeingListSync, OnlyAChangedPageRebuildsTheCardsOnScreen) {
  auto s = synced_state();
  for (int i = 1; i <= 3; ++i) {
    add_habit(s, {.uuid = habit_id(i)});
    add_policy(s, {.uuid = "p" + std::to_string(i), .habit_uuid = habit_id(i)});
  }
  // Items, not habits: 0 is the banner, so only 1 and 2 come back as card rows, and three habits
  // make four items.
  const std::vector<std::size_t> on_screen = {0, 1, 2};
  ListSyncMemory last;
  // The memory is still empty, so there is nothing to patch and the first sync is a full build.
  auto first = wellbeing_list_sync(s, last, kEn, false, on_screen);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->patch);
  EXPECT_EQ(first->count, 4u);
  EXPECT_EQ(first->heights.size(), 4u);
  EXPECT_EQ(first->card_rows, (std::vector<std::size_t>{1, 2}));

  struct Change {
    const char* what;
    std::function<void(core::wellbeing::WellbeingControllerState&)> apply;
    languages::Language language;
    bool busy;
    bool patch;  // the cards on screen change in place
  } changes[] = {
      {"nothing", [](auto&) {}, kEn, false, false},
      {"data", [](auto& st) { ++st.revision; }, kEn, false, true},
      {"language", [](auto&) {}, kDe, false, false},
      {"loading", [](auto&) {}, kDe, true, true},
      {"view", [](auto& st) { st.view = core::wellbeing::WellbeingView::Week; }, kDe, true, false},
      {"data in the new view", [](auto& st) { ++st.revision; }, kDe, true, true},
      {"queued change", [](auto& st) { st.outbox_journal.emplace().pending.resize(1); }, kDe, true, false},
      {"queued change sent", [](auto& st) { st.outbox_journal.reset(); }, kDe, true, false},
      {"data again", [](auto& st) { ++st.revision; }, kDe, true, true},
      {"new habit", [](auto& st) { add_habit(st, {.uuid = habit_id(9)}); ++st.revision; }, kDe, true, false},
      {"habits reordered", [](auto& st) { std::swap(st.model.order[0], st.model.order[1]); ++st.revision; }, kDe, true, false},
      {"load error", [](auto& st) { st.error_text = "219907"; ++st.revision; }, kDe, true, false},
  };
  // Language and busy keep their last value from row to row; switching them back would itself
  // count as a change.
  for (const auto& c : changes) {
    c.apply(s);
    const auto update = wellbeing_list_sync(s, last, c.language, c.busy, on_screen);
    EXPECT_EQ(update.has_value(), std::string(c.what) != "nothing") << c.what;
    if (update) {
      EXPECT_EQ(update->patch, c.patch) << c.what;
      // The banner adds one item and a status row another: three habits with a queued change give
      // 3 + 2 = 5, and 4 once it is sent.
      EXPECT_EQ(update->count, s.model.order.size() + (habit_status_row_shown(s) ? 2 : 1)) << c.what;
    }
    // The call above has stored what it saw, so the same input must yield no update.
    EXPECT_FALSE(wellbeing_list_sync(s, last, c.language, c.busy, on_screen)) << c.what << " twice";
  }
  s.section = core::wellbeing::WellbeingSection::Journal;
  const auto journal = wellbeing_list_sync(s, last, kDe, true, on_screen);
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->heights, (std::vector<float>{20 + 3 * 18 + 16}));  // the status row's title and three lines
  EXPECT_TRUE(journal->card_rows.empty());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
