/*
 * Plays both sides of a browser sign-in with PKCE: it hands out attempts, turns consent into codes
 * and trades a code for a session. `begin` stores an attempt under a fresh id, `consent` finds it
 * by its state and ties a new code to it, and `login` needs that code together with the attempt's
 * own details, so the three must run in this order. Attempts and codes live in Impl under its
 * mutex, while accounts, sessions and tokens stay in the FakeIdentity.
 */
#include "testing/fake_identity/fake_google_sign_in.h"

#include <map>
#include <mutex>
#include <random>

#include <openssl/sha.h>

#include "testing/fake_browser/fake_browser.h"

namespace tavik::testing {
namespace {

// The generator is shared by all callers, so its own mutex guards it. The result is digits only
// and needs no escaping in a URL.
std::string token() {
  static std::mt19937_64 rng{std::random_device{}()};
  static std::mutex m;
  std::lock_guard lock(m);
  return std::to_string(rng()) + std::to_string(rng());
}

// The raw hash bytes are encoded, not their hex form, and without padding, as an S256 challenge
// requires; 32 bytes give 43 characters.
std::string s256(const std::string& verifier) {
  unsigned char d[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), d);
  return fake_base64url(std::string(reinterpret_cast<const char*>(d), sizeof d));
}

std::string percent_encode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // unsigned char keeps bytes above 127 from turning negative, which neither isalnum nor the index
  // into `hex` could take: byte 0xC3 becomes %C3.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string google_return_query(const std::string& authorization_url, const std::string& code,
                                const std::string& error) {
  std::string query = "state=" + percent_encode(url_query_value(authorization_url, "state"));
  if (!code.empty()) query += "&code=" + percent_encode(code);
  if (!error.empty()) query += "&error=" + percent_encode(error);
  return query;
}

struct FakeGoogleSignIn::Impl {
  struct Attempt {
    std::string redirect;
    std::string challenge;
    std::string state;
  };
  std::mutex mutex;
  FakeIdentity* identity = nullptr;
  std::string host;
  std::optional<std::string> url_override;
  std::string account_state = "active";
  std::map<std::string, Attempt> attempts;                       // by attempt id
  std::map<std::string, std::pair<std::string, std::string>> codes;  // code -> attempt id, e-mail

  FakeEnvelope begin(const FakeEnvelope& e) {
    const std::string op = e.req;
    if (e.p3.size() != 4 || e.p3[2] != "S256") return FakeEnvelope::failure(op, "Malformed Google sign-in");
    std::lock_guard lock(mutex);
    Attempt a{e.p3[0], e.p3[1], token()};
    const std::string id = token();
    attempts[id] = a;
    std::string url = "https://" + host + "/o/oauth2/v2/auth?response_type=code&client_id=tavik&redirect_uri=" +
                      percent_encode(a.redirect) + "&state=" + a.state + "&code_challenge=" + a.challenge +
                      "&code_challenge_method=S256";
    // The override serves one begin. The attempt stays recorded and its id and state are still
    // returned, so only the address differs.
    if (url_override) {
      url = *url_override;
      url_override.reset();
    }
    return FakeEnvelope::success(op, {url, id, a.state});
  }

  FakeEnvelope login(const FakeEnvelope& e) {
    const std::string op = e.req;
    if (e.p3.size() != 6) return FakeEnvelope::failure(op, "Malformed Google sign-in");
    std::string email;
    {
      std::lock_guard lock(mutex);
      auto code = codes.find(e.p3[0]);
      auto attempt = attempts.find(e.p3[3]);
      // The code must have been issued for the attempt named in this request; a code from another
      // attempt is refused.
      if (code == codes.end() || attempt == attempts.end() || code->second.first != e.p3[3]) {
        return FakeEnvelope::failure(op, "Google authorization code rejected");
      }
      const Attempt& a = attempt->second;
      if (a.state != e.p3[4] || a.redirect != e.p3[2]) return FakeEnvelope::failure(op, "Google attempt mismatch");
      if (s256(e.p3[1]) != a.challenge) return FakeEnvelope::failure(op, "PKCE verifier rejected");
      email = code->second.second;
      // Both are used up only after the checks have passed, so a rejected request leaves them
      // usable, while a second login with the same code fails. The e-mail is copied first because
      // erasing destroys it.
      codes.erase(code);
      attempts.erase(attempt);
    }
    bool created = false;
    auto account = identity->account_by_email(email);
    if (!account) {
      identity->add_account(email, token(), account_state);
      account = identity->account_by_email(email);
      created = true;
    }
    // An account that already existed is also moved to the configured state, so that it agrees
    // with the one in the reply.
    identity->set_state(account->user_uuid, account_state);
    auto [session, refresh] = identity->open_session(account->user_uuid);
    const std::string jwt = identity->issue_token(account->user_uuid);
    const bool active = account_state == "active";
    return FakeEnvelope::success(op, {account->user_uuid, jwt, session, "", refresh, created ? "true" : "false",
                                      account_state, active ? "active" : "pending_completion",
                                      active ? "" : account_state});
  }
};

FakeGoogleSignIn::FakeGoogleSignIn(FakeIdentity& identity, std::string authorization_host)
    : m_impl(std::make_shared<Impl>()) {
  m_impl->identity = &identity;
  m_impl->host = std::move(authorization_host);
  std::weak_ptr<Impl> weak = m_impl;
  identity.add_operation("EAAPI_BeginGoogleDesktopLogin", [weak](const FakeEnvelope& e) {
    auto impl = weak.lock();
    return impl ? impl->begin(e) : FakeEnvelope::failure(e.req, "gone");
  });
  identity.add_operation("EAAPI_LoginWithGoogleDesktop", [weak](const FakeEnvelope& e) {
    auto impl = weak.lock();
    return impl ? impl->login(e) : FakeEnvelope::failure(e.req, "gone");
  });
}

void FakeGoogleSignIn::override_authorization_url(std::string url) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->url_override = std::move(url);
}

// The attempt stays open after consent, so each further call for the same state issues another
// code. An unknown state gives an empty string.
std::string FakeGoogleSignIn::consent(const std::string& state, const std::string& email) {
  std::lock_guard lock(m_impl->mutex);
  for (auto& [id, a] : m_impl->attempts) {
    if (a.state != state) continue;
    const std::string code = "4/" + token();
    m_impl->codes[code] = {id, email};
    return code;
  }
  return {};
}

void FakeGoogleSignIn::set_account_state(std::string state) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->account_state = std::move(state);
}

}  // namespace tavik::testing
