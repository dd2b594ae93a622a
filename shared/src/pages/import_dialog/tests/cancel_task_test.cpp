#include <gtest/gtest.h>

#include <algorithm>

#include "pages/import_dialog/import_tasks.h"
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

}  // namespace
}  // namespace qim_app_shared::pages::import_dialog
