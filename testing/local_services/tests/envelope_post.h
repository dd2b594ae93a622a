#pragma once
// An envelope posted to a local service the way the client sends it.

#include <optional>
#include <string>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {

struct EnvelopeReply {
  long status = 0;
  FakeEnvelope envelope;
};

inline EnvelopeReply post_envelope(const std::string& url, const FakeEnvelope& request, long timeout_ms = 5000) {
  const CurlReply reply = post(url, request.to_json(), timeout_ms);
  return {reply.status, FakeEnvelope::from_json(reply.body).value_or(FakeEnvelope{})};
}

/// A calendar operation with the session's credentials.
inline EnvelopeReply calendar_call(const std::string& base_url, const std::string& op, const std::string& user,
                                   const std::string& token, FakeTexts p3, long timeout_ms = 5000) {
  FakeEnvelope request;
  request.req = op;
  request.p1 = user;
  request.p2 = token;
  request.p3 = std::move(p3);
  return post_envelope(base_url + "/api/horlane/" + op, request, timeout_ms);
}

/// A session of the calendar service, as a client holds it once signed in.
struct CalendarSession {
  std::string user;
  std::string token;
};

/// Signs `email` in at the services of `base_url` the way the client does
/// (the identity login, then its exchange for a calendar session); none
/// when either step fails.
inline std::optional<CalendarSession> sign_in_to_calendar(const std::string& base_url, const std::string& email,
                                                          const std::string& password) {
  FakeEnvelope login;
  login.req = "EAAPI_Login";
  login.p3 = {email, password, "tavik-horlane"};
  const auto identity = post_envelope(base_url + "/api", login).envelope;
  if (identity.p1 != "Success" || identity.p4.empty() || identity.p4[0].size() < 3) return std::nullopt;
  FakeEnvelope exchange;
  exchange.req = "HOAPI_Auth_ExchangeIdentitySession";
  exchange.p3 = {identity.p4[0][2]};
  const auto hub = post_envelope(base_url + "/api/auth/HOAPI_Auth_ExchangeIdentitySession", exchange).envelope;
  if (hub.p1 != "Success" || hub.p3.size() < 3) return std::nullopt;
  return CalendarSession{hub.p3[2], hub.p3[0]};
}

}  // namespace tavik::testing
