/*
 * Reads the session key from the shared client state and posts single operations to the
 * notification service, turning each reply into a decoded envelope or an error. A caller first
 * gets the key from zun_session_credentials and then passes it to zun_call, which takes no client
 * state lock itself. Failures are sorted in order: address, key, encoding, transport, HTTP status,
 * envelope, and last the service's own verdict.
 */
#include "core/zun/client/zun_client.h"

#include "base/unicode_space.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/transport.h"
#include "core/kdSockets/url.h"

namespace qim_app_shared::core::zun::client {

namespace ks = kd_sockets;

qim::Result<std::string> zun_session_credentials() {
  auto guard = kd_core::client_state_lock();
  const auto& s = guard.session();
  // The view points into the locked state, so the key is copied into the returned string while the
  // guard is still held.
  std::string_view key = qim::trim_unicode_space(s.zun_session_key);
  if (s.primary_login_identifier.empty() || s.session_token.empty() || s.user_uuid.empty() ||
      key.empty() || ks::has_line_break_or_nul(key)) {
    return qim::fail("Zun notifications require a signed-in Zun session");
  }
  return std::string(key);
}

qim::Result<ks::RObj> zun_call(const std::string& operation, std::vector<std::string> arguments,
                               const std::string& session_key) {
  auto base = ks::parse_url(ks::service_addresses().notification);
  if (!base || base->cannot_be_a_base) return qim::fail("Zun API URL is invalid");
  ks::Url url = *base;
  // The configured path and query are replaced: an address ending in /x?y=1 is still posted to
  // /api.
  url.path = "/api";
  url.query.clear();
  if (ks::has_line_break_or_nul(session_key)) {
    return qim::fail("Zun notifications require a signed-in Zun session");
  }
  auto config = ks::backend_config();
  ks::RObj request;
  request.req = operation;
  request.p3 = std::move(arguments);
  auto body = ks::robj_encode(request);
  if (!body) return qim::fail("failed to encode RObj to JSON", std::nullopt, body.error().message);
  ks::HttpExchange exchange;
  exchange.url = url.text();
  exchange.headers = {{"Authorization", "ZunSession " + session_key}};
  exchange.body = std::move(*body);
  exchange.timeout = config->timeout;
  auto reply = ks::runtime_http_post(exchange);
  if (!reply) return tl::unexpected(reply.error());
  // These statuses fail without a look at the body. Others, such as 404, go on to decoding, so
  // that the service's own message in p2 can reach the caller.
  if (reply->status == 401 || reply->status == 403 ||
      (reply->status >= 500 && reply->status <= 599)) {
    return qim::fail("HTTP " + std::to_string(reply->status));
  }
  auto decoded = ks::robj_decode(reply->body);
  if (!decoded) return qim::fail("Zun response was invalid", std::nullopt, decoded.error().cause);
  if (ks::equals_ignore_ascii_case(decoded->p1, "success")) return decoded;
  return qim::fail(decoded->p2);
}

}  // namespace qim_app_shared::core::zun::client
