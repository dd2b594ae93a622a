#pragma once
// The export task: plans the fetch, checks that the account did not change,
// asks where to save while the document is made beside the dialog (the items
// gathered, filtered, limited and sorted, the PDF rendered), checks the
// account again and writes the file. Its outcome goes into the dialog's task
// slot for the generation that started it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calendar_export/export_gather.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "file_dialog/file_dialog.h"

namespace qim_app_shared::calendar_export {

/// Success: the name of the file written, or none when the save was cancelled.
using ExportOutcome = std::optional<std::string>;
using ExportSlot = client_task::TaskSlot<ExportOutcome>;

inline constexpr std::size_t kMaxExportItems = 100'000;

/// What the task reaches beyond the request.
struct ExportServices {
  std::shared_ptr<file_dialog::FileDialogs> dialogs;
  std::shared_ptr<ExportGoogleSource> google;
  /// The signed-in account now (its user id), none when nobody is signed in.
  std::function<std::optional<std::string>()> signed_in_account;
  std::shared_ptr<const core::kd_sockets::BackendConfig> config;
};

/// The fetch windows of [start, end]: 31-day spans with a day of margin on
/// either side, each once per list of at most 200 service calendar ids.
qim::Result<std::vector<FetchQuery>> plan_fetch_queries(const ExportRequest& request);
/// Keeps the items of the request's calendars that touch the range, the
/// first of each (calendar, event) pair; order kept.
void filter_export_items(std::vector<ExportItem>& items, const ExportRequest& request);
/// Stable: by local start, all-day first, then event id.
void export_items_sort(std::vector<ExportItem>& items);
/// Filter, item limit and sort of the gathered items.
qim::Result<void> prepare_export_items(std::vector<ExportItem>& items, const ExportRequest& request);

/// The whole task, run on a worker; returns the outcome it stores.
client_task::TaskResult<ExportOutcome> run_export(const ExportRequest& request, const ExportServices& services);
/// `run_export`, then the outcome into `slot` for `generation`.
void run_export_task(ExportSlot& slot, const ExportRequest& request, std::uint64_t generation,
                     const ExportServices& services);

}  // namespace qim_app_shared::calendar_export
