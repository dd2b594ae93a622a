/*
 * Tests the journal search form and the history range chooser on a probe overlay, with a signed-in
 * state made by the fixture. Tests change that state or the form directly, then run probe.frame(),
 * because the dialogs rebuild, close and report only from their frame callbacks. What is checked
 * after a frame is the visible result: labels, texts, button widths and the number of open
 * dialogs.
 */
#include <gtest/gtest.h>

#include "core/kdSockets/uuid.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "pages/wellbeing_history/journal_search.h"
#include "pages/wellbeing_history/view_dialog.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

namespace qim_app_shared::pages::wellbeing_history {
namespace {

namespace wb = core::wellbeing;
namespace rt = qim::vantrel_overlay::runtime;

TEST(JournalSearch, OnlyACanonicalRangeAndAShortSearchAreAccepted) {
  std::string search240;
  // These are 240 characters in 480 bytes, so the row that accepts them fails if the limit is ever
  // counted in bytes.
  for (int i = 0; i < 240; ++i) search240 += "\xC3\xA9";
  struct Case {
    std::array<std::string, 3> fields;
    bool valid;
  };
  // The refused ranges are an empty one, a reversed one, a month without its zero, a leading
  // space, which is not trimmed, and 30 February, which has the right form but is no date.
  const Case cases[] = {
      {{"2025-01-01", "2025-01-02", ""}, true},
      {{"2025-01-01", "2025-01-01", ""}, false},
      {{"2025-01-02", "2025-01-01", ""}, false},
      {{"2025-1-01", "2025-01-02", ""}, false},
      {{" 2025-01-01", "2025-01-02", ""}, false},
      {{"2025-02-30", "2025-03-02", ""}, false},
      {{"2025-01-01", "2025-01-02", search240}, true},
      {{"2025-01-01", "2025-01-02", search240 + "x"}, false},
      {{"2025-01-01", "2025-01-02", std::string("a\0b", 3)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields[0] + " / " + c.fields[1]);
    auto query = journal_search_query(c.fields);
    EXPECT_EQ(query.has_value(), c.valid);
    if (query) {
      // The expected 20 is the page size that journal_search_query sets itself; it doesn't come
      // from the form.
      EXPECT_EQ(*query, (wb::load::Reflections{c.fields[0], c.fields[1], c.fields[2], "", 20, false}));
    }
  }
}

// The account must not be empty, or mutation_scope_current gives no scope and no dialog opens.
// `overlay` refers into `probe`, so `probe` is declared before it.
class HistoryDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = handles.state->state;
    s.account = "00000000-0000-4000-8000-000000000001";
    s.sign_in_generation = 3;
    s.model = wb::testing::sample_model("99999999-9999-4999-8999-999999999999");
  }
  // The range test compares this whole list, so an extra, missing or reordered button fails it.
  std::vector<std::string> buttons() {
    std::vector<std::string> out;
    for (auto* b : probe.widgets<qim::vantrel_widgets::vantrel_button::VantrelButton>()) out.push_back(b->label);
    return out;
  }
  wb::WellbeingPageHandles handles;
  wellbeing::testing::OverlayProbe probe;
  rt::OverlayHandle& overlay = probe.overlay;
};

TEST_F(HistoryDialogs, TheRangeChooserFollowsTheSection) {
  const std::pair<wb::WellbeingSection, std::vector<std::string>> cases[] = {
      {wb::WellbeingSection::Habits, {"Today", "Week", "Month", "Manage habits"}},
      {wb::WellbeingSection::Journal, {"Today", "Week", "Month", "Search"}},
      {wb::WellbeingSection::Affirmations, {"Today", "Week", "Month"}},
  };
  for (const auto& [section, expected] : cases) {
    SCOPED_TRACE(int(section));
    handles.state->state.section = section;
    open_history_range_dialog(overlay, handles);
    probe.frame();
    EXPECT_TRUE(probe.shows_label("History range"));
    EXPECT_EQ(buttons(), expected);
    // The dialog took its scope at opening, so a new generation no longer matches it. One frame
    // notices this and requests a close for later, and the second lets it happen. The next section
    // opens under the new generation and matches again.
    handles.state->state.sign_in_generation += 1;
    probe.frame();
    probe.frame();
    EXPECT_EQ(probe.open_count(), 0u) << "a sign-out closes it";
  }
  handles.state->state.account.clear();
  open_history_range_dialog(overlay, handles);
  probe.frame();
  EXPECT_EQ(probe.open_count(), 0u) << "nothing without an account";
}

TEST_F(HistoryDialogs, EveryRangeChoiceIsAsWideAsItsLabel) {
  namespace vc = qim::vantrel_controller;
  open_history_range_dialog(overlay, handles);
  probe.frame();
  // Rectangles mean nothing until the layout has run, so it is forced before they are read.
  vc::controller_ensure_layout(*probe.c);
  std::vector<vc::WidgetId> ids;
  for (const auto& entry : overlay.runtime->entries) vc::controller_collect_subtree(*probe.c, entry.root, ids);
  int labelled = 0;
  for (auto id : ids) {
    auto* button = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*probe.c, id);
    if (!button || button->label.empty()) continue;
    ++labelled;
    const float needed = button->intrinsic_width(probe.c->viewport).value_or(0.0f);
    // Arranged rectangles are in device units: 2 across the 1000 wide viewport.
    const auto& r = vc::controller_entry(*probe.c, id)->arranged_rect;
    // Two units span 1000 pixels, so one unit is 500: a width of 0.2 is 100 pixels. The extra 0.5
    // allows for rounding.
    EXPECT_GE(r.width * 500.0f + 0.5f, needed) << button->label;
  }
  // Without this count the loop would also pass if it found no labelled button at all. Four is
  // right for the Habits section, which the fixture leaves as the default.
  EXPECT_EQ(labelled, 4) << "Today, Week, Month and Manage habits";
}

TEST_F(HistoryDialogs, ASearchReplacesTheJournalQueryButTheSameQueryKeepsItsEntries) {
  // A reference into the shared state: applying a search assigns to this same object, so the later
  // checks see the new contents.
  auto& journal = handles.state->state.journal;
  journal.query = {"2025-01-01", "2025-01-08", "", "", 20, false};
  journal.reflections["2025-01-03"] = {};
  journal.loaded = true;
  auto dialog = open_journal_search_dialog(overlay, handles);
  ASSERT_TRUE(dialog);
  probe.frame();
  EXPECT_TRUE(probe.shows_label("Search journal"));

  // The until date now equals the from date, which makes the range empty. The error is in the form
  // at once, but reaches the screen only with the next frame, and the dialog stays open.
  dialog->form.fields[1] = "2025-01-01";
  apply_journal_search(*dialog);
  EXPECT_EQ(dialog->form.error, "Enter a valid answer.");
  probe.frame();
  EXPECT_TRUE(probe.shows_text("Enter a valid answer."));
  EXPECT_EQ(probe.open_count(), 1u);

  // This restores the query the journal already has, so the entry of 3 January stays while loaded
  // is cleared.
  dialog->form.fields[1] = "2025-01-08";
  apply_journal_search(*dialog);
  EXPECT_EQ(journal.reflections.size(), 1u) << "the same query keeps its entries";
  EXPECT_FALSE(journal.loaded);
  EXPECT_TRUE(journal.dirty) << "the page loads the journal again";
  probe.frame();
  EXPECT_EQ(probe.open_count(), 0u);

  dialog = open_journal_search_dialog(overlay, handles);
  ASSERT_TRUE(dialog);
  // No frame is needed before this edit, since opening has already filled the fields with the
  // current query; only the search text differs.
  dialog->form.fields[2] = "tea";
  apply_journal_search(*dialog);
  EXPECT_EQ(journal.query.search, "tea");
  EXPECT_TRUE(journal.reflections.empty()) << "a new query starts empty";
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_history
