#pragma once
// The identity service's two steps of a Google sign-in through the desktop
// browser: beginning one (the address to open, the attempt and its state),
// and exchanging the code the browser brought back for a session, which is
// committed inside the sign-in operation. Blocking.

#include <string>

#include "base/error.h"
#include "core/kdCore/sign_in_operation.h"

namespace qim_app_shared::core::kd_core::native_auth {

struct GoogleLoginStart {
  std::string authorization_url;
  std::string login_attempt;
  std::string state;
};

/// Begins a login that returns to `redirect_uri`, with the PKCE `challenge`
/// (S256). Fails when the service leaves out any part.
qim::Result<GoogleLoginStart> google_login_begin(const std::string& redirect_uri, const std::string& challenge);

struct GoogleLoginCode {
  std::string code;
  std::string verifier;
  std::string redirect_uri;
  std::string attempt;
  std::string state;
};

/// Exchanges `login` and commits the session it grants into `op`, with the
/// account stage the service names; reports an account it created.
qim::Result<void> google_login_complete(const SignInOperation& op, const GoogleLoginCode& login);

}  // namespace qim_app_shared::core::kd_core::native_auth
