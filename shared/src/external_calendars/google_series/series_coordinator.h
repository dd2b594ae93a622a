#pragma once
// The single entry of a "this and following" edit or deletion of a Google
// series, and of the recovery that resumes or closes an unfinished one. All
// of them pass the series lock one at a time. A save of the same editor
// contents resumes or answers the stored operation instead of starting a
// second one; another save waits until an unfinished one is resolved.

#include <optional>
#include <string>

#include "external_calendars/external_event.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/google_series/series_error.h"
#include "external_calendars/google_series/series_transport.h"
#include "external_calendars/google_series/split_checkpoint.h"
#include "external_calendars/google_series/split_plan.h"

namespace qim_app_shared::external_calendars::google_series {

class GoogleSeriesCoordinator {
 public:
  /// The completed record: for an edit its `successor` is the new series.
  static SeriesResult<Operation> save(const std::string& owner, const std::string& calendar_id,
                                      const google::GoogleAccess& google_access, const ExternalEvent& payload,
                                      SplitKind kind);
};

/// The SHA-256 hex digest of the request as sorted compact JSON.
qim::Result<std::string> series_request_key(const std::string& calendar_id, SplitKind kind,
                                            const ExternalEvent& payload);

/// Runs a planned or stored record; a failure parks the stored record when it
/// is still this operation's. The caller holds the series lock.
SeriesResult<void> run_google_series_operation(const GoogleSeriesTransport& transport, const std::string& owner,
                                               Operation& operation);

/// What a recovery did.
enum class RecoveryOutcome { NothingPending, AlreadyComplete, Finished, Closed };
struct RecoveryResult {
  RecoveryOutcome outcome = RecoveryOutcome::NothingPending;
  /// The calendar whose cached events are to be fetched again.
  std::string calendar_id;
  std::optional<Operation> operation;
};
/// Finishes the owner's stored operation; `operation_id`, when given, must
/// still name it.
qim::Result<RecoveryResult> resume_pending_series_change(const std::string& owner,
                                                         const std::optional<std::string>& operation_id);
/// Marks the owner's unfinished operation closed (`abandoned` and `complete`).
qim::Result<RecoveryResult> close_pending_series_change(const std::string& owner,
                                                        const std::optional<std::string>& operation_id);

}  // namespace qim_app_shared::external_calendars::google_series
