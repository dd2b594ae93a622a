#include <gtest/gtest.h>

#include <algorithm>

#include "pages/import_dialog/import_tasks.h"
#include "pages/import_dialog/tests/dialog_driver.h"
#include "pages/import_dialog/tests/import_fixture.h"

namespace qim_app_shared::pages::import_dialog {
namespace {

class ImportCancelTask : public test::ImportServices {
 protected:
  ImportDialogResult cancel() { return run_import_cancel_task(core::kd_core::current_session_snapshot()); }
  static std::string failure(const ImportDialogResult& result) {
    const auto* f = std::get_if<ImportFailure>(&result);
    return f ? f->text : "(not a failure)";
  }
};

TEST_F(ImportCancelTask, RefusesWithoutASavedImportOrWhileAnotherImportRuns) {
  EXPECT_EQ(failure(cancel()), "No unfinished import");
  save_ledger(std::nullopt);
  ASSERT_TRUE(calendar_import::calendar_import_lock().try_acquire());
  const auto refused = cancel();
  calendar_import::calendar_import_lock().release();
  EXPECT_EQ(failure(refused).rfind("Wait for the current import operation to finish", 0), 0u) << failure(refused);
  EXPECT_TRUE(service.requests("HAPI_BeginCalendarImport").empty());
  // The permit is free again: the refusal did not keep it.
  EXPECT_TRUE(calendar_import::calendar_import_lock().try_acquire());
  calendar_import::calendar_import_lock().release();
}

TEST_F(ImportCancelTask, AnImportNotYetBegunIsBegunWithItsStoredRequestThenCancelled) {
  save_ledger(std::nullopt);
  const auto result = cancel();
  const auto* imported = std::get_if<ImportImported>(&result);
  ASSERT_NE(imported, nullptr) << failure(result);
  EXPECT_EQ(imported->job.status, "cancelled");
  EXPECT_TRUE(imported->lists.has_value());
  const auto begun = service.requests("HAPI_BeginCalendarImport");
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_NE(std::find(begun[0].p3.begin(), begun[0].p3.end(), "5b0c7e7e-6a43-4d8e-9a59-6f6e2d8f2c11"), begun[0].p3.end());
  EXPECT_EQ(service.requests("HAPI_CancelCalendarImport").size(), 1u);
  auto stored = calendar_import::ImportLedger::load("user-1");
  ASSERT_TRUE(stored && *stored);
  EXPECT_FALSE(ledger_resumable(**stored));
  // A second cancel finds the job ended and asks the service nothing new.
  const auto again = cancel();
  ASSERT_TRUE(std::holds_alternative<ImportImported>(again)) << failure(again);
  EXPECT_EQ(service.requests("HAPI_CancelCalendarImport").size(), 1u);
}

// The dialog opened for a file waits on its reading; the reading is told to
// stop when the user cancels that wait and when the dialog goes, so a long
// read does not run on unseen (the reader gives up at its next event).
class ReadingCancel : public test::DialogDriver {};
namespace rt = test::rt;

TEST_F(ReadingCancel, CancelOrTheDialogsEndStopsTheReadingItStarted) {
  enum class End { Cancel, DialogGone };
  for (const End end : {End::Cancel, End::DialogGone}) {
    SCOPED_TRACE(end == End::Cancel ? "Cancel" : "dialog gone");
    auto hold = std::make_shared<std::atomic<bool>>(true);
    service.server().set_behaviour("HAPI_GetWorkingTimeZone", {.hold = hold});
    inputs.calendar_file = "/nonexistent/week.ics";
    auto state = open_import_dialog(inputs);
    ASSERT_NE(state, nullptr);
    frame();
    EXPECT_TRUE(shows("Reading source calendar\u2026")) << "the wait is for the file's reading";
    const std::stop_token reading = state->task_stop.token();
    EXPECT_FALSE(reading.stop_requested());
    if (end == End::Cancel) {
      press("Cancel");
    } else {
      rt::overlay_runtime_release(overlay);
      overlay = rt::overlay_runtime_new();
      inputs.overlay = overlay;
      state.reset();
    }
    EXPECT_TRUE(reading.stop_requested());
    hold->store(false);
    settle();
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
