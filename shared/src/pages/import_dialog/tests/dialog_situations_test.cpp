/*
 * Compares what the dialog presents in each situation with an expected value, then checks the
 * review list's geometry, the wording of counts and the refresh after an import ends. seen()
 * condenses state and widgets into one comparable record. deliver() puts a chosen result into the
 * task slot and steps the dialog, so an outcome can be staged without a running job. The running
 * import is the exception: it launches a task held back by a promise, so that progress and
 * cancelling can be observed before the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pages/import_dialog/import_task_registry.h"
#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/dialog_driver.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/scrolling.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

using calendar_import::ExcludedImportRecord;
namespace rt = test::rt;
namespace vc = test::vc;
namespace vw = test::vw;

// What the user sees of one situation: the two buttons, the text (the
// status line or the progress dialog's), which screen the body holds and
// the progress dialog's mode.
struct Seen {
  std::string primary;
  bool primary_enabled;
  std::string secondary;
  bool secondary_enabled;
  std::string text;
  const char* body;  // "form", "review" or "empty"
  ProgressMode mode;
  bool operator==(const Seen&) const = default;
};

// Lets a failed comparison print readably: "+" marks an enabled button and "-" a disabled one, as
// in {Import+, Cancel import-, "", form, mode ...}.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.primary << (s.primary_enabled ? "+" : "-") << ", " << s.secondary
             << (s.secondary_enabled ? "+" : "-") << ", \"" << s.text << "\", " << s.body << ", mode "
             << int(s.mode) << "}";
}

ExcludedImportRecord excluded(std::string title) {
  ExcludedImportRecord r;
  // Built before the title is moved out on the next line; "Chore" gives the id "src-Chore".
  r.source_id = "src-" + title;
  r.title = std::move(title);
  r.start_label = "2024-05-05";
  r.end_label = "2024-05-06";
  r.reason = "Tasks are not imported";
  return r;
}

class DialogSituations : public test::DialogDriver {
 public:
  Seen seen(const ImportDialogState& state) {
    std::string text;
    {
      // The status text is shared under this mutex. The inner block ends the lock before the
      // widgets are searched.
      std::lock_guard lock(state.progress_status->mutex);
      text = state.progress_status->text;
    }
    // The screen is recognised by its widgets: a shown dropdown means the form, a shown list view
    // means the review, and the form wins if both are found. Adding either widget to another
    // screen would change what this reports.
    const bool form = !widgets<vw::vantrel_dropdown::VantrelDropdown>().empty();
    const bool review = !widgets<vw::vantrel_list_view::VantrelListView>().empty();
    // Labels and enabled flags come from the state, not from drawn buttons; tests that care about
    // the drawn ones use button() or shows(). The mode counts only while a progress dialog exists,
    // so a leftover value reads as None.
    return {import_primary_button_label(state), state.primary_enabled->load(), import_secondary_button_label(state),
            state.secondary_enabled->load(), text, form ? "form" : review ? "review" : "empty",
            state.progress_dialog ? state.progress_dialog_mode : ProgressMode::None};
  }
    /// The shown widgets of type W, by id.
  template <class W>
  std::vector<rt::WidgetId> ids_of(const std::function<bool(const W&)>& wanted) {
    // Collects ids instead of pointers because bounds and children are looked up by id.
    std::vector<rt::WidgetId> out;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<rt::WidgetId> ids;
      vc::controller_collect_subtree(*c, entry.root, ids);
      for (auto id : ids) {
        const auto* w = vc::controller_widget_as<W>(*c, id);
        if (w && vc::controller_shown_chain(*c, id) && wanted(*w)) out.push_back(id);
      }
    }
    return out;
  }
  /// Hands `result` to the dialog through its slot, as a task would.
  void deliver(ImportDialogState& state, ImportDialogResult result) {
    // finish() needs the generation that start() returned, so the two are paired here. busy is set
    // by hand to match a launched task, and settle() lets the dialog take the result.
    auto generation = state.task_slot->start("test");
    ASSERT_TRUE(generation);
    state.busy = true;
    state.task_slot->finish(*generation, std::move(result));
    settle();
  }
};

TEST_F(DialogSituations, EachSituationShowsItsButtonsTextBodyAndProgressMode) {
  struct Row {
    const char* name;
    bool saved_import;
    // Runs after the dialog has loaded; an empty function checks the dialog just as it opened.
    std::function<void(DialogSituations&, ImportDialogState&)> act;
    Seen expected;
  };
  const auto review_of = [](std::uint64_t accepted) {
    // accepted is captured by value, since the returned lambda runs long after review_of has
    // returned.
    return [accepted](DialogSituations& t, ImportDialogState& s) {
      t.deliver(s, ImportNeedsReview{{excluded("Chore")}, accepted});
    };
  };
  // The two review rows differ only in the accepted count: 3 enables "Import rest" and leaves the
  // text empty, 0 disables it and says why. Both ended imports leave an empty body with the two
  // buttons disabled, and the result stands in the progress dialog.
  const Row rows[] = {
      {"choosing", false, {}, {"Import", true, "Cancel import", false, "", "form", ProgressMode::None}},
      {"saved import found", true, {},
       {"Resume", true, "Cancel import", true, "Resume the saved import or cancel it. Copied events are kept.", "empty",
        ProgressMode::Import}},
      {"review with something accepted", false, review_of(3),
       {"Import rest", true, "Back", true, "", "review", ProgressMode::None}},
      {"review with nothing accepted", false, review_of(0),
       {"Import rest", false, "Back", true,
        "No supported events remain. Correct the source or choose another calendar.", "review", ProgressMode::None}},
      {"import cancelled", false,
       [](DialogSituations& t, ImportDialogState& s) { t.deliver(s, ImportCancelled{}); },
       {"Import", false, "Cancel import", false, "Import cancelled. 0 copied records kept.", "empty",
        ProgressMode::Finished}},
      {"imported", false,
       [](DialogSituations& t, ImportDialogState& s) {
         core::horlane::CalendarImportJob job;
         job.status = "complete";
         job.imported_count = 7;
         t.deliver(s, ImportImported{job, std::nullopt});
       },
       {"Import", false, "Cancel import", false, "Imported 7 records, including recurrence and exceptions.", "empty",
        ProgressMode::Finished}},
      {"a failure with the import still saved", true,
       [](DialogSituations& t, ImportDialogState& s) {
         // This row also saved an open ledger, so the import can still be resumed: the expected
         // text gains a second line about Resume, and both buttons stay enabled.
         t.deliver(s, import_failure("user-1", "Calendar service unavailable"));
       },
       {"Resume", true, "Cancel import", true,
        "Calendar service unavailable\nResume safely continues the saved import without duplicating copied records.",
        "empty", ProgressMode::Import}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Storage outlives a row, so the old ledger goes first. The new one has to be saved before
    // open(), because the load reads it.
    ASSERT_TRUE(discard_saved_import("user-1"));
    if (row.saved_import) save_ledger(std::optional<std::string>("open"));
    auto state = open();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->loaded);
    if (row.act) row.act(*this, *state);
    EXPECT_EQ(seen(*state), row.expected);
    // An ended import offers Close alone, not buttons that can never act.
    if (row.expected.mode == ProgressMode::Finished) EXPECT_EQ(button("Resume"), nullptr);
    // Each row gets a fresh runtime, or the dialogs of the row before would be found among the
    // widgets. inputs.overlay must follow, as open() uses that handle.
    rt::overlay_runtime_release(overlay);
    overlay = rt::overlay_runtime_new();
    inputs.overlay = overlay;
    frame();
  }
}

TEST_F(DialogSituations, ARunningImportShowsItsProgressThenTheCancel) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  std::promise<void> gate;
  // A shared future can be copied, which lets the task's lambda hold it by value and stay copyable
  // itself.
  auto released = gate.get_future().share();
  // Set by hand because the test launches the task directly instead of pressing Import.
  state->import_started = true;
  ASSERT_TRUE(launch_import_task(*state, "Reading source calendar…", [released]() -> ImportDialogResult {
    released.wait();
    return ImportCancelled{};
  }));
  frame();
  EXPECT_EQ(seen(*state), (Seen{"Import", false, "Cancel import", true, "Reading source calendar…", "empty",
                                ProgressMode::Import}));
  // Once a total is known, the count replaces the opening text: 3 and 10 read "3 of 10 records…".
  state->progress->set(3, 10);
  frame();
  EXPECT_EQ(seen(*state).text, "3 of 10 records…");
  press("Cancel import");
  // The press only raises the flag. The task is still blocked on the gate, so the dialog shows
  // "Cancelling import…" with both buttons disabled until the task returns.
  EXPECT_TRUE(state->cancel_flag->load());
  EXPECT_EQ(seen(*state), (Seen{"Import", false, "Cancel import", false, "Cancelling import…", "empty",
                                ProgressMode::Import}));
  // Has to come before settle(), which would otherwise wait for a task that cannot end.
  gate.set_value();
  settle();
  EXPECT_EQ(seen(*state).text, "Import cancelled. 0 copied records kept.");
}

TEST_F(DialogSituations, BackFromAReviewReturnsToTheForm) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  deliver(*state, ImportNeedsReview{{excluded("Chore"), excluded("Errand")}, 0});
  // Two excluded records and none accepted; the cards are numbered from 1, so the second reads "2.
  // Errand".
  EXPECT_TRUE(shows("0 records to import; 2 excluded."));
  EXPECT_TRUE(shows("2. Errand"));
  cancel_import_or_back(state);
  frame();
  // Same buttons and body as a freshly opened dialog, but the text is now the prompt to choose a
  // source, where a fresh one has none.
  EXPECT_EQ(seen(*state), (Seen{"Import", true, "Cancel import", false, "Choose a source calendar", "form",
                                ProgressMode::None}));
  EXPECT_TRUE(shows("Choose a source calendar"));
}

bool rects_overlap(const vw::Rect& a, const vw::Rect& b) {
  // The comparisons are strict, so rectangles that merely touch do not overlap: one ending at y =
  // 10 is clear of one starting there.
  return a.min_x() < b.max_x() && b.min_x() < a.max_x() && a.min_y() < b.max_y() && b.min_y() < a.max_y();
}

// Where the renderer lets a batch draw: its clip narrowed by every clip of
// its chain at that clip's resolved offset (window units).
vw::Rect drawn_area(const vc::SceneBatch& batch) {
  // Starts practically unbounded, and each clip can only shrink the area. On one axis, a clip with
  // centre 50, size 20 and offset 5 leaves 45 to 65; a second one covering 50 to 70 then leaves 50
  // to 65.
  float lo_x = -1e9f, lo_y = -1e9f, hi_x = 1e9f, hi_y = 1e9f;
  const auto narrow = [&](const vc::ClipRecord& clip, std::array<float, 2> offset) {
    // An absent clip sets no limit; using its size would wrongly cut the area.
    if (!clip.present()) return;
    const float cx = clip.centre[0] + offset[0], cy = clip.centre[1] + offset[1];
    lo_x = std::max(lo_x, cx - clip.size[0] * 0.5f);
    hi_x = std::min(hi_x, cx + clip.size[0] * 0.5f);
    lo_y = std::max(lo_y, cy - clip.size[1] * 0.5f);
    hi_y = std::min(hi_y, cy + clip.size[1] * 0.5f);
  };
  narrow(batch.clip, {0.0f, 0.0f});
  if (batch.clip_levels) {
    for (const auto& level : *batch.clip_levels) narrow(level.clip, level.offset);
  }
  // Rect takes centre and size, so 50 to 65 becomes centre 57.5 with size 15. Clips that do not
  // meet leave hi below lo, and the size is then held at 0 instead of turning negative.
  return vw::Rect{(lo_x + hi_x) * 0.5f, (lo_y + hi_y) * 0.5f, std::max(hi_x - lo_x, 0.0f), std::max(hi_y - lo_y, 0.0f)};
}

// Many excluded records scroll within the review list: what the renderer
// draws of their cards stays inside the list, so the status line and the
// buttons below it stay readable and pressable.
TEST_F(DialogSituations, ALongReviewScrollsWithinItsListAboveTheStatusLineAndTheButtons) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  std::vector<ExcludedImportRecord> records;
  std::vector<std::string> titles;
  for (int i = 1; i <= 10; ++i) {
    records.push_back(excluded("Chore " + std::to_string(i)));
    titles.push_back(std::to_string(i) + ". Chore " + std::to_string(i));
  }
  // Nothing is accepted, which brings up the status line whose position is checked below.
  deliver(*state, ImportNeedsReview{std::move(records), 0});
  const std::string status = "No supported events remain. Correct the source or choose another calendar.";
  ASSERT_TRUE(shows(status));

  const auto lists = ids_of<vw::vantrel_list_view::VantrelListView>([](const auto&) { return true; });
  ASSERT_EQ(lists.size(), 1u);
  const auto below = ids_of<vw::vantrel_text::VantrelText>([&](const auto& t) { return t.text == status; });
  const auto buttons = ids_of<vw::vantrel_button::VantrelButton>(
      [](const auto& b) { return b.label == "Close" || b.label == "Back" || b.label == "Import rest"; });
  ASSERT_EQ(below.size(), 1u);
  ASSERT_EQ(buttons.size(), 3u);
  // Bounds are only meaningful after layout, so it is brought up to date before they are read.
  vc::controller_ensure_layout(*c);
  const vw::Rect list = *vc::controller_widget_bounds(*c, lists[0]);
  std::vector<vw::Rect> kept_clear;
  for (auto id : {below[0], buttons[0], buttons[1], buttons[2]}) kept_clear.push_back(*vc::controller_widget_bounds(*c, id));
  for (const auto& r : kept_clear) EXPECT_FALSE(rects_overlap(list, r)) << "the list's own area is above them";
  const auto rows = vc::controller_children_of(*c, lists[0]);
  ASSERT_EQ(rows.size(), 10u);
  // The last row must pass the list's lower y bound. Without that overflow the clipping checks
  // below would prove nothing.
  EXPECT_LT(vc::controller_widget_bounds(*c, rows.back())->min_y(), list.min_y())
      << "the rows are longer than the list";

  // Finds the cards by their title text in the built scene and tests the area each batch may draw
  // in, not the row's own bounds, which may well lie outside the list. It is called again after
  // scrolling.
  const auto drawn_within_list = [&] {
    int drawn = 0;
    for (const auto& batch : vc::controller_build_scene(*c).batches) {
      if (!batch.text_runs) continue;
      for (const auto& run : *batch.text_runs) {
        if (std::find(titles.begin(), titles.end(), run.text) == titles.end()) continue;
        ++drawn;
        const vw::Rect clip = drawn_area(batch);
        // Allows for rounding when edges are worked out from centres and half sizes.
        constexpr float kSlack = 1e-4f;
        EXPECT_GE(clip.min_y(), list.min_y() - kSlack) << run.text;
        EXPECT_LE(clip.max_y(), list.max_y() + kSlack) << run.text;
        for (const auto& r : kept_clear) EXPECT_FALSE(rects_overlap(clip, r)) << run.text;
      }
    }
    // Guards against an empty pass: if no title were drawn, the loop would check nothing.
    EXPECT_GT(drawn, 0);
  };
  drawn_within_list();

  // The wheel over the list moves its rows, still cut at its edges.
  const float before = vc::controller_widget_bounds(*c, rows.back())->y;
  // A Rect's x and y are its centre, so the wheel acts on the middle of the list.
  EXPECT_TRUE(vc::controller_scroll_at(*c, {list.x, list.y}, 0.5f).moved);
  frame();
  vc::controller_ensure_layout(*c);
  EXPECT_GT(vc::controller_widget_bounds(*c, rows.back())->y, before);
  drawn_within_list();
}

// A single record reads in the singular wherever the dialog counts records.
TEST_F(DialogSituations, OneRecordIsCountedInTheSingular) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  deliver(*state, ImportNeedsReview{{excluded("Chore")}, 1});
  EXPECT_TRUE(shows("1 record to import; 1 excluded."));
  cancel_import_or_back(state);
  frame();
  // Stands in for a running import, so that the progress wording can be read without a task. The
  // noun follows the total, not the count done: 0 of 1 is still "record".
  state->busy = true;
  state->progress->set(0, 1);
  EXPECT_EQ(import_progress_text(*state), "0 of 1 record…");
  state->busy = false;
  core::horlane::CalendarImportJob job;
  job.status = "complete";
  job.imported_count = 1;
  deliver(*state, ImportImported{job, std::nullopt});
  EXPECT_EQ(seen(*state).text, "Imported 1 record, including recurrence and exceptions.");
  // An ended import closes its dialog: the cancelled one is another's.
  press("Close");
  state = open();
  ASSERT_NE(state, nullptr);
  job.status = "cancelled";
  // The job's status decides the wording: an ImportImported result whose job was cancelled reads
  // as cancelled, with the count of records kept.
  deliver(*state, ImportImported{job, std::nullopt});
  EXPECT_EQ(seen(*state).text, "Import cancelled. 1 copied record kept.");
}

// An ended import's result takes the import dialog's place: one box on the
// dimmed page, reading the result, whose Close leaves nothing open.
TEST_F(DialogSituations, AFinishedImportsResultTakesTheImportDialogsPlace) {
  // Covers both ways to end: a result that carries a finished job, and a cancellation that carries
  // none.
  const std::function<ImportDialogResult()> endings[] = {
      [] {
        core::horlane::CalendarImportJob job;
        job.status = "complete";
        job.imported_count = 4;
        return ImportImported{job, std::nullopt};
      },
      [] { return ImportCancelled{}; },
  };
  for (const auto& ending : endings) {
    auto state = open();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(shows("Import calendar")) << "the import dialog is open";
    deliver(*state, ending());
    frame();
    ASSERT_TRUE(state->finished);
    // The single entry left is the result's own box, as the next check finds the import dialog's
    // title gone.
    EXPECT_EQ(open_entries(), 1u) << "the result stands over the import dialog";
    EXPECT_FALSE(shows("Import calendar")) << "the import dialog is still open under the result";
    // seen() takes the text from the state, so shows() is needed to prove that it is on screen.
    EXPECT_TRUE(shows(seen(*state).text)) << "the result is not shown";
    press("Close");
    EXPECT_EQ(open_entries(), 0u);
  }
}

TEST_F(DialogSituations, AFinishedImportRefreshesTheCalendarListsOnce) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  core::horlane::CalendarImportJob job;
  // A cancelled import may have copied records already, here 2, so the lists and the calendar are
  // refreshed just as after a complete one.
  job.status = "cancelled";
  job.imported_count = 2;
  job.calendar_uuid = "cal-imported";
  core::horlane::CalendarLists lists;
  lists.account = "user-1";
  deliver(*state, ImportImported{job, lists});
  EXPECT_EQ(seen(*state).text, "Import cancelled. 2 copied records kept.");
  ASSERT_EQ(applied_lists.size(), 1u);
  EXPECT_EQ(applied_lists[0].account, "user-1");
  EXPECT_EQ(store_reloads, 1);
  // The calendar it wrote into is the one fetched again.
  EXPECT_EQ(reloaded_calendars, std::vector<std::string>{"cal-imported"});
  // A further frame must not repeat the refresh, because the result was taken when it was first
  // handled.
  frame();
  EXPECT_EQ(store_reloads, 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
