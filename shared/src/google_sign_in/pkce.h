#pragma once
// The PKCE pair of one Google sign-in: a 96-character verifier of three
// random UUIDs in hex, and its S256 challenge (SHA-256, unpadded base64url).

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::google_sign_in {

struct PkcePair {
  std::string verifier;
  std::string challenge;
};

/// Fails with "Could not draw a random Google sign-in verifier" when the
/// system's random source fails.
qim::Result<PkcePair> pkce_pair_new();
std::string pkce_challenge(std::string_view verifier);
std::string base64url_unpadded(std::string_view bytes);

}  // namespace qim_app_shared::google_sign_in
