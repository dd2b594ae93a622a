/*
 * Trades a stored refresh token for an access token and reads the token endpoint's replies.
 * google_access_token gathers the session owner, client and endpoints, looks the refresh token up
 * under google_refresh_token_key, posts it as a form and passes the reply to
 * read_google_token_response. It reads the session again at the end and discards the new token if
 * the owner has changed. Access tokens are not cached here, so a caller should keep the
 * GoogleAccess for the length of its operation.
 */
#include "external_calendars/google/google_tokens.h"

#include "base/unicode_space.h"
#include "core/kdSockets/json_reader.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/local_id.h"
#include "external_calendars/session.h"

namespace qim_app_shared::external_calendars::google {
namespace {

using core::kd_sockets::JsonReader;

constexpr const char* kRefreshFailed = "Could not refresh Google Calendar access";

// Checks lead bytes and the continuation bytes they call for. In "é" (C3 A9), C3 >> 5 is 6, so one
// more byte is expected, and A9 & 0xC0 is 0x80 as required.
bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The value 4 marks a byte that cannot start a character, such as a stray continuation byte
    // 0x80 or 0xF8.
    const std::size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 4;
    // The sequence's last byte sits at i + extra and must lie inside the text. For a text of the
    // single byte C3, 0 + 1 >= 1 refuses it before the loop below would read past the end.
    if (extra == 4 || (extra > 0 && i + extra >= text.size())) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

// The "error" code and non-blank "error_description" of an OAuth error body.
std::string oauth_error_text(int status, const std::string& body, bool refresh) {
  std::string code = "unknown_error";
  std::optional<std::string> description;
  JsonReader reader(body);
  auto kind = reader.peek();
  if (kind && *kind == JsonReader::Kind::Object && reader.begin_object()) {
    while (true) {
      auto key = reader.next_key();
      // Leaving the loop on a bad key keeps what was read so far, since the HTTP status is worth
      // reporting even with no code or description.
      if (!key || !*key) break;
      auto member = reader.peek();
      if (!member) break;
      if ((**key == "error" || **key == "error_description") && *member == JsonReader::Kind::String) {
        // The code replaces the "unknown_error" default, while emplace() creates the description
        // to assign into. A repeated member replaces the earlier one.
        auto text = reader.read_string();
        if (!text) break;
        (**key == "error" ? code : description.emplace()) = *text;
      } else if (!reader.skip_value()) {
        break;
      }
    }
  }
  // In a code exchange the same code falls through to the general text, for example "Google
  // Calendar authorization failed (HTTP 400 Bad Request, invalid_grant)".
  if (refresh && code == "invalid_grant") {
    return "Google Calendar authorization expired or was revoked. Reconnect this Google account to continue "
           "syncing (Google: invalid_grant)";
  }
  const std::string head = "Google Calendar authorization failed (HTTP " + status_text(status) + ", " + code + ")";
  if (auto shown = google_text_release(description)) return head + ": " + *shown;
  return head;
}

}  // namespace

std::string google_refresh_token_key(const std::string& owner, const std::string& client_id,
                                     const std::string& account) {
  std::string material = owner;
  // The separators keep the parts apart: without them "ab" + "c" and "a" + "bc" would give one
  // key. Changing the order, separators or prefix makes refresh tokens already stored impossible
  // to find. push_back is needed because appending the literal "\0" adds nothing.
  material.push_back('\0');
  material += client_id;
  material.push_back('\0');
  material += account;
  return "tavikcal.external.google.refresh.account." + sha256_hex(material);
}

qim::Result<GoogleTokenResponse> read_google_token_response(const core::kd_sockets::HttpResponse& response,
                                                            bool refresh) {
  // This pass walks the whole body before the status is looked at, so a reply that is not JSON is
  // reported as unreadable whatever its status. The second reader below starts over, and its
  // unchecked string reads rely on this pass having succeeded.
  JsonReader check(response.body);
  if (auto skipped = check.skip_value(); !skipped || !check.expect_end()) {
    return qim::fail("Google OAuth returned an unreadable token response", std::nullopt,
                     skipped ? "trailing characters" : skipped.error().message);
  }
  if (response.status < 200 || response.status > 299) {
    return qim::fail(oauth_error_text(response.status, response.body, refresh));
  }
  const auto invalid = [](const std::string& why) {
    return qim::fail("Google OAuth returned an invalid token response", std::nullopt, why);
  };
  JsonReader reader(response.body);
  auto kind = reader.peek();
  if (!kind || *kind != JsonReader::Kind::Object) return invalid("not an object");
  // peek has just seen the object's opening brace.
  qim::ignore_result(reader.begin_object());
  // Optional, so that an empty access_token differs from a missing one; only the missing one is
  // refused.
  std::optional<std::string> access;
  bool refresh_seen = false;
  GoogleTokenResponse token;
  while (true) {
    auto key = reader.next_key();
    if (!key) return invalid(key.error().message);
    if (!*key) break;
    auto member = reader.peek();
    if (!member) return invalid(member.error().message);
    if (**key == "access_token") {
      if (access) return invalid("duplicate field `access_token`");
      if (*member != JsonReader::Kind::String) return invalid("access_token is not a string");
      access = *reader.read_string();
    } else if (**key == "refresh_token") {
      if (refresh_seen) return invalid("duplicate field `refresh_token`");
      // Tracked apart from the value because null leaves token.refresh_token empty. A null
      // followed by a string is thus still a duplicate.
      refresh_seen = true;
      if (*member == JsonReader::Kind::Null) {
        // peek has just seen the null.
        qim::ignore_result(reader.read_null());
      } else if (*member == JsonReader::Kind::String) {
        token.refresh_token = *reader.read_string();
      } else {
        return invalid("refresh_token is not a string");
      }
    } else if (auto skipped = reader.skip_value(); !skipped) {
      return invalid(skipped.error().message);
    }
  }
  if (!access) return invalid("missing field `access_token`");
  token.access_token = std::move(*access);
  return token;
}

qim::Result<GoogleAccess> google_access_token(const std::string& account) {
  // Read before anything else, as the reference for the comparison at the end.
  auto owner_at_start = external_calendar_session();
  if (!owner_at_start) return tl::unexpected(owner_at_start.error());
  auto client = google_client();
  if (!client) return tl::unexpected(client.error());
  auto endpoints = google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());
  auto services = core::kd_sockets::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  // The storage key uses the owner as read here, while the final comparison goes against the first
  // reading.
  auto owner = external_calendar_session();
  if (!owner) return tl::unexpected(owner.error());
  auto stored = services->storage->read(google_refresh_token_key(*owner, client->id, account));
  if (!stored) return tl::unexpected(stored.error());
  // The outer result is a storage failure, the inner optional says whether a token was stored;
  // only the latter asks the user to reconnect.
  if (!*stored) return qim::fail("Google Calendar authorization is missing; reconnect this account");
  if (!valid_utf8(**stored)) return qim::fail("Google authorization is invalid", std::nullopt, "invalid UTF-8");
  if (!services->network) return qim::fail(kRefreshFailed, std::nullopt, "network service is unavailable");

  core::kd_sockets::HttpExchange exchange;
  exchange.method = "POST";
  exchange.url = endpoints->token;
  exchange.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  exchange.body = form_body({{"client_id", client->id},
                             {"client_secret", client->secret},
                             {"refresh_token", **stored},
                             {"grant_type", "refresh_token"}});
  exchange.timeout = std::chrono::seconds(30);
  auto reply = services->network->post(exchange);
  if (!reply) return qim::fail(kRefreshFailed, std::nullopt, reply.error().message);
  auto token = read_google_token_response(*reply, true);
  // The reader's text, including the advice to reconnect after invalid_grant, becomes the cause;
  // the message stays kRefreshFailed.
  if (!token) return qim::fail(kRefreshFailed, std::nullopt, token.error().message);

  auto owner_at_end = external_calendar_session();
  if (!owner_at_end) return tl::unexpected(owner_at_end.error());
  // The request may take up to 30 seconds, time enough for another user to sign in. Without this
  // check that user's session would receive access to the previous user's Google account.
  if (*owner_at_end != *owner_at_start) return qim::fail("Account changed during Google authorization");
  return GoogleAccess{account, std::move(token->access_token)};
}

}  // namespace qim_app_shared::external_calendars::google
