#pragma once
// A stateful fake of the identity service ("/api", operation by envelope)
// and of the hub's authentication operations ("/api/auth/HOAPI_Auth_*":
// the session exchange, its check and the sign-out that ends it).
// Accounts move pending_account_identity -> pending_verification (the test
// sets the code) -> pending_public_identity -> active. Every refresh rotates
// the refresh token; credential rows carry unsigned tokens with "username",
// "primary_email" and "exp". A script makes the next request of an
// operation fail in a chosen way.

#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct FakeIdentityAccount {
  std::string user_uuid;
  std::string email;
  std::string password;
  std::string username;
  std::string state;  // "active" or a pending state
  std::string first_name;
  std::string last_name;
  std::string code;   // the verification code the service accepts
  std::string handle;
  std::string display_name;
  std::int64_t public_version = 1;
};

/// How the next request of one operation goes wrong.
struct FakeIdentityScript {
  std::optional<std::string> fail_code;  // p1 "Fail" with this p2
  std::optional<std::string> foreign_req;  // answer as this operation
  bool duplicate_credential = false;  // the first credential row twice
  std::optional<int> status;  // this HTTP status, empty body
  std::optional<std::string> retry_after;
  bool drop_reply = false;  // apply, then close without answering
  /// Exchange only: the user uuid the hub names in p3[2].
  std::optional<std::string> exchange_user;
  /// This whole HTTP reply instead of the service's; nothing is applied.
  std::optional<HttpReply> http;
  /// The service's reply, applied as usual, with every text of it that is a
  /// whole number, or an integer inside a JSON text, replaced by this text.
  std::optional<std::string> numbers;
};

/// Unpadded base64url, as tokens and PKCE challenges are written.
std::string fake_base64url(const std::string& bytes);

class FakeIdentity {
 public:
  explicit FakeIdentity(FakeServer& server);
  ~FakeIdentity();

  /// Adds an account; returns its user uuid, `user_uuid` when given, else a
  /// new random one.
  std::string add_account(const std::string& email, const std::string& password, const std::string& state,
                          const std::string& user_uuid = {});
  /// The state a new account starts in (default "pending_account_identity")
  /// and the one verification moves it to (default "pending_public_identity").
  void set_creation_state(const std::string& state);
  void set_verified_state(const std::string& state);
  /// How long the identity tokens it issues from now on last (their expiry,
  /// and the lifetime their credential rows state); an hour unless set.
  void set_token_lifetime(std::chrono::seconds lifetime);
  void set_code(const std::string& email, const std::string& code);
  void set_state(const std::string& user_uuid, const std::string& state);
  std::optional<FakeIdentityAccount> account(const std::string& user_uuid) const;
  /// Changes a stored account in place (names, public identity); its uuid stays.
  void update_account(const std::string& user_uuid, const std::function<void(FakeIdentityAccount&)>& edit);
  std::optional<FakeIdentityAccount> account_by_email(const std::string& email) const;
  /// Opens a session for the account as a sign-in would; returns {session uuid, refresh token}.
  std::pair<std::string, std::string> open_session(const std::string& user_uuid);

  /// Answers `operation` with `handler` (called under the fake's lock,
  /// which its public operations may take again).
  using Operation = std::function<FakeEnvelope(const FakeEnvelope&)>;
  void add_operation(const std::string& operation, Operation handler);
  /// The user an identity-signed request (p1 user, p2 token) belongs to.
  std::optional<std::string> user_for_token(const FakeEnvelope& request);
  /// A new identity token of the account, accepted like those sign-ins issue.
  std::string issue_token(const std::string& user_uuid);

  /// Applies to the next request of `operation` only.
  void script(const std::string& operation, FakeIdentityScript script);

  /// Decoded requests of `operation` (every operation when empty), oldest first.
  std::vector<FakeEnvelope> requests(const std::string& operation = {}) const;
  std::size_t count(const std::string& operation) const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
