#pragma once
// The identity fake's Google desktop sign-in: the begin operation records
// the attempt (redirect address, S256 challenge) and answers a consent
// address on the configured authorization host; `consent` plays Google and
// issues a code; the login operation checks the code, the attempt, the
// state, the redirect address and that the verifier hashes to the challenge,
// then signs the account in (creating it when the e-mail is new).

#include <optional>
#include <string>

#include "testing/fake_identity/fake_identity.h"

namespace tavik::testing {

class FakeGoogleSignIn {
 public:
  FakeGoogleSignIn(FakeIdentity& identity, std::string authorization_host);
  /// Answers the next begin with this authorization address instead.
  void override_authorization_url(std::string url);
  /// The code Google returns for the attempt of `state` when `email` consents.
  std::string consent(const std::string& state, const std::string& email);
  /// Login replies state this account state (default "active").
  void set_account_state(std::string state);

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

/// The query of a browser return for `authorization_url`: its state and, when
/// given, the code or the error.
std::string google_return_query(const std::string& authorization_url, const std::string& code,
                                const std::string& error = {});

}  // namespace tavik::testing
