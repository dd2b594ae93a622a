#pragma once
// The calendar pages' part in finishing pending Google series changes: once
// per signed-in account the recovery task starts by itself; a failed
// recovery opens the review of the change (or a plain error), whose "Try
// again" and confirmed stop start the task again for that change.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/locked_cell.h"
#include "external_calendars/google_series/pending_series_change.h"
#include "external_calendars/recovery/external_recovery.h"
#include "external_calendars/store.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::series_review {

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;

struct SeriesRecoveryCells {
  /// The connected calendars' store cache, shared with their other work.
  std::shared_ptr<external_calendars::ExternalStoreSlot> stores;
  std::shared_ptr<external_calendars::RecoverySlot> slot = std::make_shared<external_calendars::RecoverySlot>();
  /// A dialog to close when the next recovery result is taken.
  std::shared_ptr<qim::LockedCell<std::optional<std::uint64_t>>> dialog_to_close =
      std::make_shared<qim::LockedCell<std::optional<std::uint64_t>>>();
  /// The account the automatic recovery last started for.
  std::shared_ptr<qim::LockedCell<std::optional<std::string>>> auto_recovery_account =
      std::make_shared<qim::LockedCell<std::optional<std::string>>>();
};

/// Takes the task's result (a success asks for an external sync now, through
/// `sync_now`) and starts the automatic recovery; true when a dialog opened.
bool series_recovery_step(SeriesRecoveryCells& cells, const OverlayHandle& overlays, bool& sync_now);
/// Whether a result waits.
bool series_recovery_needs_frame(const SeriesRecoveryCells& cells);
/// After an account change: the next signed-in account is recovered again.
void series_recovery_reset(SeriesRecoveryCells& cells);

/// The review's title, message and buttons: "Later", "Try again" (unless a
/// newer Google edit stopped the change) and the stop button with its
/// confirmation. The dialog `carried` closes when a retry or stop succeeds.
qim::vantrel_overlay::dialog::DialogContent series_review_dialog_content(
    const SeriesRecoveryCells& cells, const external_calendars::google_series::PendingSeriesChange& review,
    std::optional<std::uint64_t> carried);
/// The stop confirmation of the review `review_id`: "Cancel" and the stop
/// button, which starts closing the change and closes both dialogs.
qim::vantrel_overlay::dialog::DialogContent series_stop_confirmation_content(
    const SeriesRecoveryCells& cells, const external_calendars::google_series::PendingSeriesChange& review,
    OverlayId review_id, std::optional<std::uint64_t> carried);
/// Opens that review.
OverlayId open_series_review_dialog(const SeriesRecoveryCells& cells, const OverlayHandle& overlays,
                                    const external_calendars::google_series::PendingSeriesChange& review,
                                    std::optional<std::uint64_t> carried);
/// "Google calendar" with the error text and "Close".
OverlayId recovery_error_dialog(const OverlayHandle& overlays, const std::string& text);

}  // namespace qim_app_shared::pages::series_review
