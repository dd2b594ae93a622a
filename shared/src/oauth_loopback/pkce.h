#pragma once
// The PKCE pair of one OAuth flow of an installed application: a
// 96-character verifier of three random version-4 UUIDs in hex, and its
// S256 challenge (SHA-256, unpadded base64url). The flow's state is drawn
// the same way.

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::oauth_loopback {

struct PkcePair {
  std::string verifier;
  std::string challenge;
};

/// `count` version-4 UUIDs from the system's cryptographic random source,
/// their lower-case hex digits joined (32 per UUID); fails with `failure`
/// when the random source fails.
qim::Result<std::string> random_uuid_hex(int count, std::string_view failure);
/// Fails with `failure` when the system's random source fails.
qim::Result<PkcePair> pkce_pair_new(std::string_view failure = "Could not draw a random Google sign-in verifier");
std::string pkce_challenge(std::string_view verifier);
std::string base64url_unpadded(std::string_view bytes);

}  // namespace qim_app_shared::oauth_loopback
