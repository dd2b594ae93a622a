#pragma once
// An envelope posted to a local service the way the client sends it.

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

}  // namespace tavik::testing
