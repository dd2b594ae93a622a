#pragma once
// The calendar drawer's choice of visible calendars is kept per account in
// the user metadata document ("calendar_visibility": id -> shown). When the
// signed-in account changes, its choice replaces the selection. A document
// that cannot be read leaves an empty selection, never the previous
// account's choices, and holds back saving a toggle until a restore has
// succeeded, so a broken document is not overwritten by a partial choice.

#include <map>
#include <string>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::pages::calendar_visibility {

inline constexpr const char* kUserMetadataPrefix = "tavikcal.user_metadata.";

struct VisibilitySelection {
  std::string account;  // whose choice `visible` holds; empty at start
  std::map<std::string, bool> visible;
  /// Set while the account's document could not be read.
  bool save_blocked = false;
  /// The account whose failure was last written to the log.
  std::string warned_account;
};

/// Restores `account`'s choice unless the selection already holds it. On
/// failure the selection is emptied, the account is left unrecorded (the
/// next call tries again), saving is blocked and the error is returned.
qim::Result<void> restore_visibility(VisibilitySelection& selection, core::kd_sockets::SecureStorage& storage,
                                     const std::string& account);

/// `restore_visibility` that writes a failure to the log once per account.
void restore_visibility_logged(VisibilitySelection& selection, core::kd_sockets::SecureStorage& storage,
                               const std::string& account);

}  // namespace qim_app_shared::pages::calendar_visibility
