#pragma once
// What the calendar client reads of the signed-in client state: a copy of its
// credentials for a call, a check that a given account is still the one
// signed in, and ending the session when the service rejects it.

#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::horlane {

/// Text 0 the account's login identifier, text 1 the session token (sent as
/// p2), text 2 the user id (sent as p1, and the owner of journal records).
using SessionCredentials = kd_core::SessionSnapshot;

/// A copy of the signed-in credentials when the session is ready for the
/// services and all three texts are present; nothing otherwise.
std::optional<SessionCredentials> snapshot_signed_in_session();
/// The signed-in credentials, or those of the stored session the pages show
/// while the services cannot be reached at start: whose calendar the pages
/// show and whose journal takes changes meanwhile (nothing is sent with
/// them until the session is ready for the services).
std::optional<SessionCredentials> snapshot_calendar_session();

/// Ends the signed-in session the service rejected, but only while these
/// credentials are still the signed-in ones (a newer sign-in stays).
void session_invalidate(const SessionCredentials& rejected);

/// Fails with "Sign in to the original account to finish this calendar change"
/// unless `owner` is the user of `snapshot_calendar_session`.
qim::Result<void> require_signed_in_owner(const std::string& owner);

}  // namespace qim_app_shared::core::horlane
