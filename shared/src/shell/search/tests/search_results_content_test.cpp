// The results list's content follows the search: replaced only when the
// entries differ, the zone followed every frame, the scroll range set once
// the list has a layout.

#include <gtest/gtest.h>

#include "shell/search/search_results_content.h"

namespace qim_app_shared::shell::search {

using ui_common::EventSearch;
using ui_common::FoundEvent;
using ui_common::event_search_state_new;

namespace {

namespace db = qim_app_shared::core::calendar_store;

// Only the id and the start are filled in, the two values that decide the order of these entries.
FoundEvent row(std::string id, std::string start) {
  std::vector<std::string> r(12);
  r[0] = std::move(id);
  r[9] = std::move(start);
  return FoundEvent(std::move(r));
}

class SearchResultsContentTest : public ::testing::Test {
 protected:
  // Places rows directly in the shared state, as an accepted answer would, so no service or search
  // is needed.
  void set_rows(std::vector<FoundEvent> rows) {
    auto s = search.state->lock();
    s->result_rows = std::move(rows);
    s->results_ready = true;
  }
  bool step() { return search_results_content_step(content, search, store, layout); }

  EventSearch search = event_search_state_new();
  db::CalendarHandle store = db::CalendarHandle::create();
  SearchResultsContent content;
  // With this layout the visible length is 0.3, so up to two entries (128 px, or 0.32) barely
  // scroll and one entry (72 px, or 0.18) does not scroll at all.
  std::optional<ResultsListLayout> layout = ResultsListLayout{800, 1, 0.3f};
};

TEST_F(SearchResultsContentTest, SameRowsInAnotherOrderChangeNothing) {
  set_rows({row("a", "30"), row("b", "10"), row("c", "20")});
  EXPECT_TRUE(step());
  ASSERT_EQ(content.entries.size(), 3u);
  EXPECT_EQ(content.entries[0].event_id, "b");
  EXPECT_NEAR(content.scroll_extent, 0.16f, 1e-6f);
  // Sorting by start brings these rows into the order already shown, so the comparison finds no
  // difference and the list is not invalidated.
  set_rows({row("c", "20"), row("a", "30"), row("b", "10")});
  EXPECT_FALSE(step());
  EXPECT_FALSE(step());
}

TEST_F(SearchResultsContentTest, EmptiedResultEmptiesTheList) {
  set_rows({row("a", "1")});
  EXPECT_TRUE(step());
  set_rows({});
  // Going from one entry to none counts as a replacement even though the scroll extent is 0 both
  // before and after.
  EXPECT_TRUE(step());
  EXPECT_TRUE(content.entries.empty());
  EXPECT_EQ(content.scroll_extent, 0.0f);
}

TEST_F(SearchResultsContentTest, ZoneChangeInvalidatesOnceAndWithoutLayoutTheRangeWaits) {
  layout.reset();
  set_rows({row("a", "1")});
  // The new entries alone make this step return true; the extent stays 0 because there is no
  // layout to measure against.
  EXPECT_TRUE(step());
  EXPECT_EQ(content.scroll_extent, 0.0f);
  store.set_time_zone("Europe/Paris");
  EXPECT_TRUE(step());
  EXPECT_EQ(content.zone, store.time_zone());
  // The zone was recorded in the step before, so the same change is not reported twice.
  EXPECT_FALSE(step());
  layout = ResultsListLayout{800, 1, 0.05f};  // laid out now: 72 px of content in a 20 px list
  // The entries and the zone are unchanged here, so only the range can cause the true: 0.18 of
  // content less 0.05 visible gives 0.13.
  EXPECT_TRUE(step());
  EXPECT_NEAR(content.scroll_extent, 0.13f, 1e-6f);
  EXPECT_FALSE(step());
}

}  // namespace
}  // namespace qim_app_shared::shell::search
