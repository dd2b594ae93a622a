#pragma once
// The plan of a file import, shown before anything is sent: the records the
// import will carry, the events it leaves out with the reason (the reader's,
// the ones the chosen calendar already holds from an earlier import or
// because the file was exported from it, and the review's).

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "calendar_ics/ics_event.h"
#include "calendar_import/import_review.h"

namespace qim_app_shared::calendar_ics {

struct IcsImportPlan {
  std::vector<ImportSourceEvent> accepted;  // file order, series heads first
  std::vector<IcsSkippedEvent> skipped;
  std::vector<calendar_import::ExcludedImportRecord> excluded;
};

/// What the chosen calendar holds already of a file.
struct IcsTargetHoldings {
  std::set<std::string> imported_ids;  // the source ids earlier imports carried into it
  std::set<std::string> exported_ids;  // its events that the file's exported UIDs name
};

qim::Result<IcsImportPlan> plan_ics_import(IcsContents contents, const IcsTargetHoldings& target);

/// The reason in the user's language.
std::string skip_reason_text(IcsSkipReason reason);

}  // namespace qim_app_shared::calendar_ics
