#include <openssl/sha.h>

#include "testing/fake_google/fake_google_model.h"

namespace tavik::testing {
namespace {

using namespace google_model;

std::string base64url(const unsigned char* bytes, std::size_t size) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (std::size_t i = 0; i < size; ++i) {
    buffer = (buffer << 8) | bytes[i];
    bits += 8;
    while (bits >= 6) {
      out += kAlphabet[(buffer >> (bits - 6)) & 63];
      bits -= 6;
    }
  }
  if (bits > 0) out += kAlphabet[(buffer << (6 - bits)) & 63];
  return out;
}

std::string s256(const std::string& verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64url(digest, sizeof digest);
}

// "http://127.0.0.1:<port>" with nothing after the port, as an installed
// application's loopback redirect is registered.
bool is_loopback_redirect(const std::string& uri) {
  const std::string prefix = "http://127.0.0.1:";
  if (uri.rfind(prefix, 0) != 0 || uri.size() == prefix.size() || uri.size() > prefix.size() + 5) return false;
  return uri.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

HttpReply page(int status, const std::string& text) {
  HttpReply reply;
  reply.status = status;
  reply.content_type = "text/html; charset=UTF-8";
  reply.body = "<!DOCTYPE html><html><body><p>" + text + "</p></body></html>";
  return reply;
}

HttpReply redirect(const std::string& location) {
  HttpReply reply = page(302, "Moved");
  reply.headers.emplace_back("Location", location);
  return reply;
}

std::string encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

HttpReply consent_page(FakeGoogleModel& model, const HttpRequestRecord& request) {
  const auto query = form_pairs(request.target.find('?') == std::string::npos
                                    ? std::string()
                                    : request.target.substr(request.target.find('?') + 1));
  const std::string client = pair_value(query, "client_id").value_or("");
  const std::string redirect_uri = pair_value(query, "redirect_uri").value_or("");
  const std::string challenge = pair_value(query, "code_challenge").value_or("");
  const std::string state = pair_value(query, "state").value_or("");
  std::lock_guard lock(model.mutex);
  if (model.client_id.empty() || client != model.client_id) return page(401, "Error 401: invalid_client");
  if (!is_loopback_redirect(redirect_uri)) return page(400, "Error 400: redirect_uri_mismatch");
  if (pair_value(query, "response_type") != "code" || pair_value(query, "code_challenge_method") != "S256" ||
      challenge.size() != 43 || state.empty()) {
    return page(400, "Error 400: invalid_request");
  }
  const std::string back = redirect_uri + "/?state=" + encode(state);
  if (model.consent_account.empty() || model.consent_answer == FakeGoogle::ConsentAnswer::Deny) {
    return redirect(back + "&error=access_denied");
  }
  // A code with characters that need escaping, as Google's do.
  const std::string code = "4/0Ab" + std::to_string(++model.next_code) + "+code";
  model.codes[code] = PendingCode{model.consent_account, challenge, redirect_uri,
                                  model.consent_answer == FakeGoogle::ConsentAnswer::Allow};
  return redirect(back + "&code=" + encode(code) + "&scope=email");
}

HttpReply user_info(FakeGoogleModel& model, const HttpRequestRecord& request) {
  std::lock_guard lock(model.mutex);
  if (auto reply = model.scripted("userinfo")) return *reply;
  const auto account = model.account_of(request);
  if (!account) return model_error(401, "Request had invalid authentication credentials.");
  return HttpReply::json(json{{"sub", "1"}, {"email", *account}, {"email_verified", true}}.dump());
}

HttpReply grant_error(const std::string& code, const std::string& description) {
  return HttpReply::json(json{{"error", code}, {"error_description", description}}.dump(), 400);
}

}  // namespace

std::optional<HttpReply> answer_consent_routes(FakeGoogleModel& model, const HttpRequestRecord& request) {
  if (request.path == "/o/oauth2/v2/auth" && request.method == "GET") return consent_page(model, request);
  if (request.path == "/v1/userinfo" && request.method == "GET") return user_info(model, request);
  return std::nullopt;
}

HttpReply answer_code_grant(FakeGoogleModel& model, const FormPairs& form) {
  if (pair_value(form, "client_id") != model.client_id || pair_value(form, "client_secret") != model.client_secret) {
    return HttpReply::json(json{{"error", "invalid_client"}}.dump(), 401);
  }
  auto found = model.codes.find(pair_value(form, "code").value_or(""));
  if (found == model.codes.end()) return grant_error("invalid_grant", "Malformed auth code.");
  const PendingCode pending = found->second;
  model.codes.erase(found);  // a code is spent by its first use
  if (pair_value(form, "redirect_uri") != pending.redirect_uri) return grant_error("redirect_uri_mismatch", "Bad Request");
  if (s256(pair_value(form, "code_verifier").value_or("")) != pending.challenge) {
    return grant_error("invalid_grant", "Invalid code verifier.");
  }
  const std::string access = "fake-access-" + std::to_string(++model.next_access);
  model.access_tokens[access] = pending.account;
  json body = {{"access_token", access}, {"expires_in", 3599}, {"token_type", "Bearer"}, {"scope", "email"}};
  if (pending.offline) {
    const std::string refresh = "fake-refresh-" + std::to_string(model.next_access);
    model.refresh_tokens[refresh] = pending.account;
    model.revoked[refresh] = false;
    body["refresh_token"] = refresh;
  }
  return HttpReply::json(body.dump());
}

void FakeGoogle::set_client(const std::string& id, const std::string& secret) {
  std::lock_guard lock(model().mutex);
  model().client_id = id;
  model().client_secret = secret;
}

void FakeGoogle::set_consent(const std::string& account, ConsentAnswer answer) {
  std::lock_guard lock(model().mutex);
  model().consent_account = account;
  model().consent_answer = answer;
}

std::size_t FakeGoogle::code_grant_count() const {
  std::size_t count = 0;
  for (const auto& request : m_server->requests("/token")) {
    if (pair_value(form_pairs(request.body), "grant_type") == "authorization_code") ++count;
  }
  return count;
}

}  // namespace tavik::testing
