#pragma once
// Changing the public identity: the handle and display name of an account
// still setting it up, or the display name alone. The edit is stored before
// it is sent and resent unchanged while unanswered. Blocking. Messages the
// user reads are in `language`.

#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/public_identity/public_identity.h"
#include "languages/language.h"

namespace qim_app_shared::core::public_identity {

qim::Result<PublicIdentity> public_identity_submit(const kd_core::SessionSnapshot& snapshot,
                                                   const PublicIdentity& loaded, const std::string& display_name,
                                                   const std::optional<std::string>& handle, languages::Language language);

/// Finishes an account whose public identity has just become complete:
/// refreshes the identity session and, for a pending account, connects the
/// calendar and notification services.
qim::Result<void> public_identity_finish_complete(const kd_core::SessionSnapshot& snapshot);

/// "Public details were saved, but session refresh failed: {error}. Reload Profile."
qim::Error public_identity_refresh_error(const qim::Error& failure, languages::Language language);

}  // namespace qim_app_shared::core::public_identity
