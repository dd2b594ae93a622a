#pragma once
// What the calendar client needs of the signed-in session: a copy of its
// credentials for each call, a check that a given account is still the one
// signed in, and a way to end the session when the service rejects it. The
// owner of the sign-in state installs these once at start-up; until then no
// one is signed in and ending the session does nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/error.h"

namespace qim_app_shared::core::horlane {

/// A copy of the signed-in session's credentials.
struct SessionCredentials {
  std::string account;   // the account text; must be non-empty
  std::string token;     // the session token, sent as p2
  std::string user_id;   // the user identifier, sent as p1; owner of journal records
  std::uint64_t generation = 0;
  std::string last;

  bool complete() const { return !account.empty() && !token.empty() && !user_id.empty(); }
};

struct SignedInSessionHooks {
  /// The signed-in credentials, or nullopt when nobody is signed in.
  std::function<std::optional<SessionCredentials>()> snapshot;
  /// Ends the signed-in session for the whole process.
  std::function<void()> invalidate;
};

/// Installed by the sign-in state's owner (and by tests); replaces earlier hooks.
void install_signed_in_session(SignedInSessionHooks hooks);
/// A copy of the signed-in credentials when a user is signed in with all three texts.
std::optional<SessionCredentials> snapshot_signed_in_session();
/// Ends the signed-in session (the service said it is no longer valid).
void session_invalidate();

/// Fails with "Sign in to the original account to finish this calendar change"
/// unless `owner` is the signed-in user.
qim::Result<void> require_signed_in_owner(const std::string& owner);

}  // namespace qim_app_shared::core::horlane
