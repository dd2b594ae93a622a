#include <gtest/gtest.h>

#include "pages/import_dialog/import_task_registry.h"
#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/dialog_driver.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

using calendar_import::ExcludedImportRecord;
namespace rt = test::rt;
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

std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.primary << (s.primary_enabled ? "+" : "-") << ", " << s.secondary
             << (s.secondary_enabled ? "+" : "-") << ", \"" << s.text << "\", " << s.body << ", mode "
             << int(s.mode) << "}";
}

ExcludedImportRecord excluded(std::string title) {
  ExcludedImportRecord r;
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
      std::lock_guard lock(state.progress_status->mutex);
      text = state.progress_status->text;
    }
    const bool form = !widgets<vw::vantrel_dropdown::VantrelDropdown>().empty();
    const bool review = !widgets<vw::vantrel_list_view::VantrelListView>().empty();
    return {import_primary_button_label(state), state.primary_enabled->load(), import_secondary_button_label(state),
            state.secondary_enabled->load(), text, form ? "form" : review ? "review" : "empty",
            state.progress_dialog ? state.progress_dialog_mode : ProgressMode::None};
  }
  /// Hands `result` to the dialog through its slot, as a task would.
  void deliver(ImportDialogState& state, ImportDialogResult result) {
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
    std::function<void(DialogSituations&, ImportDialogState&)> act;
    Seen expected;
  };
  const auto review_of = [](std::uint64_t accepted) {
    return [accepted](DialogSituations& t, ImportDialogState& s) {
      t.deliver(s, ImportNeedsReview{{excluded("Chore")}, accepted});
    };
  };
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
        ProgressMode::Import}},
      {"imported", false,
       [](DialogSituations& t, ImportDialogState& s) {
         core::horlane::CalendarImportJob job;
         job.status = "complete";
         job.imported_count = 7;
         t.deliver(s, ImportImported{job, std::nullopt});
       },
       {"Import", false, "Cancel import", false, "Imported 7 records, including recurrence and exceptions.", "empty",
        ProgressMode::Import}},
      {"a failure with the import still saved", true,
       [](DialogSituations& t, ImportDialogState& s) {
         t.deliver(s, import_failure("user-1", "Calendar service unavailable"));
       },
       {"Resume", true, "Cancel import", true,
        "Calendar service unavailable\nResume safely continues the saved import without duplicating copied records.",
        "empty", ProgressMode::Import}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(discard_saved_import("user-1"));
    if (row.saved_import) save_ledger(std::optional<std::string>("open"));
    auto state = open();
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->loaded);
    if (row.act) row.act(*this, *state);
    EXPECT_EQ(seen(*state), row.expected);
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
  auto released = gate.get_future().share();
  state->import_started = true;
  ASSERT_TRUE(launch_import_task(*state, "Reading source calendar…", [released]() -> ImportDialogResult {
    released.wait();
    return ImportCancelled{};
  }));
  frame();
  EXPECT_EQ(seen(*state), (Seen{"Import", false, "Cancel import", true, "Reading source calendar…", "empty",
                                ProgressMode::Import}));
  state->progress->set(3, 10);
  frame();
  EXPECT_EQ(seen(*state).text, "3 of 10 records…");
  press("Cancel import");
  EXPECT_TRUE(state->cancel_flag->load());
  EXPECT_EQ(seen(*state), (Seen{"Import", false, "Cancel import", false, "Cancelling import…", "empty",
                                ProgressMode::Import}));
  gate.set_value();
  settle();
  EXPECT_EQ(seen(*state).text, "Import cancelled. 0 copied records kept.");
}

TEST_F(DialogSituations, BackFromAReviewReturnsToTheForm) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  deliver(*state, ImportNeedsReview{{excluded("Chore"), excluded("Errand")}, 0});
  EXPECT_TRUE(shows("0 records to import; 2 excluded."));
  EXPECT_TRUE(shows("2. Errand"));
  cancel_import_or_back(state);
  frame();
  EXPECT_EQ(seen(*state), (Seen{"Import", true, "Cancel import", false, "Choose a source calendar", "form",
                                ProgressMode::None}));
  EXPECT_TRUE(shows("Choose a source calendar"));
}

// A single record reads in the singular wherever the dialog counts records.
TEST_F(DialogSituations, OneRecordIsCountedInTheSingular) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  deliver(*state, ImportNeedsReview{{excluded("Chore")}, 1});
  EXPECT_TRUE(shows("1 record to import; 1 excluded."));
  cancel_import_or_back(state);
  frame();
  state->busy = true;
  state->progress->set(0, 1);
  EXPECT_EQ(import_progress_text(*state), "0 of 1 record…");
  state->busy = false;
  core::horlane::CalendarImportJob job;
  job.status = "complete";
  job.imported_count = 1;
  deliver(*state, ImportImported{job, std::nullopt});
  EXPECT_EQ(seen(*state).text, "Imported 1 record, including recurrence and exceptions.");
  job.status = "cancelled";
  deliver(*state, ImportImported{job, std::nullopt});
  EXPECT_EQ(seen(*state).text, "Import cancelled. 1 copied record kept.");
}

TEST_F(DialogSituations, AFinishedImportRefreshesTheCalendarListsOnce) {
  auto state = open();
  ASSERT_NE(state, nullptr);
  core::horlane::CalendarImportJob job;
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
  frame();
  EXPECT_EQ(store_reloads, 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
