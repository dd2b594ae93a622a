#pragma once
// Where Google is and who the application is to it. TAVIKCAL_GOOGLE_BASE
// (read once) replaces the origin of all four endpoints, keeping their paths;
// it must be https, or http to a loopback host. The OAuth client comes from
// TAVIKCAL_GOOGLE_CLIENT_ID / TAVIKCAL_GOOGLE_CLIENT_SECRET, else from
// google-oauth.conf beside the program ("client_id=" and "client_secret="
// lines); it is never built into the program.

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::external_calendars::google {

struct GoogleEndpoints {
  std::string authorization;  // .../o/oauth2/v2/auth
  std::string token;          // .../token
  std::string user_info;      // .../v1/userinfo
  std::string calendar_api;   // .../calendar/v3
};

struct GoogleClient {
  std::string id;
  std::string secret;
};

/// The client that google-oauth.conf's text names: the last "client_id=" and
/// "client_secret=" lines, each value trimmed; a value not given is empty.
GoogleClient google_client_from_conf(std::string_view text);

/// The endpoints, or the error of an unusable TAVIKCAL_GOOGLE_BASE.
qim::Result<GoogleEndpoints> google_endpoints();
/// "Google Calendar is not configured" when no client is set up.
qim::Result<GoogleClient> google_client();
/// Reads the settings again at their next use (tests that move the fake).
void reload_google_settings();

}  // namespace qim_app_shared::external_calendars::google
