#pragma once
// Short-lived Google access tokens: each operation exchanges the connected
// account's refresh token, kept in secure storage under a key derived from
// the signed-in user, the OAuth client and the Google account, for a fresh
// access token. No token ever reaches a log line or an error text.

#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::external_calendars::google {

/// The access of one operation to one Google account.
struct GoogleAccess {
  std::string account;
  std::string access_token;
};

struct GoogleTokenResponse {
  std::string access_token;
  std::optional<std::string> refresh_token;
};

/// "tavikcal.external.google.refresh.account." and the SHA-256 (hex) of
/// owner, NUL, client id, NUL, account.
std::string google_refresh_token_key(const std::string& owner, const std::string& client_id,
                                     const std::string& account);

/// One refresh-token grant for `account` of the signed-in user.
qim::Result<GoogleAccess> google_access_token(const std::string& account);

/// Reads a token endpoint reply; `refresh` tells a refresh grant from a
/// code exchange (an "invalid_grant" of a refresh means reconnect).
qim::Result<GoogleTokenResponse> read_google_token_response(const core::kd_sockets::HttpResponse& response,
                                                            bool refresh);

}  // namespace qim_app_shared::external_calendars::google
