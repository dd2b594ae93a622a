#pragma once
// An address carrying a user name, a password and a token in its query, for
// tests that check that no error text shows any of them. Header only.

#include <string>

#include <gtest/gtest.h>

#include "base/error.h"

namespace tavik::testing {

/// Nothing listens on port 1, so every call to it fails.
inline constexpr const char* kAddressWithSecrets = "http://alice:PWSECRET@127.0.0.1:1/base?token=QSECRET";
/// The same secrets in a text that is not an address at all.
inline constexpr const char* kNonAddressWithSecrets = "alice:PWSECRET@nowhere?token=QSECRET";

/// Fails naming the first of the secrets above that `error` shows.
inline ::testing::AssertionResult shows_no_address_secret(const qim::Error& error) {
  const std::string text = error.message + "\n" + error.cause;
  for (const char* secret : {"alice", "PWSECRET", "QSECRET"}) {
    if (text.find(secret) != std::string::npos) {
      return ::testing::AssertionFailure() << "shows " << secret << ": " << text;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavik::testing
