/*
 * Makes the secret verifier of one sign-in and the digest that can be shown openly. pkce_pair_new
 * draws the verifier and passes it to pkce_challenge, which hashes its hex text, not the raw
 * random bytes, and encodes the digest with base64url_unpadded.
 */
#include "google_sign_in/pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace qim_app_shared::google_sign_in {

std::string base64url_unpadded(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return std::uint32_t(std::uint8_t(bytes[k])); };
  // Each full group turns three bytes into four characters. A 32-byte digest makes ten groups and
  // leaves two bytes, so a challenge has 40 + 3 = 43 characters.
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
  // A single leftover byte fills two characters, the low four bits of the second being zero: "M"
  // (0x4D) gives "TQ".
  if (bytes.size() - i == 1) {
    const std::uint32_t v = byte(i) << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
  } else if (bytes.size() - i == 2) {
    const std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
  }
  return out;
}

std::string pkce_challenge(std::string_view verifier) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
  return base64url_unpadded(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

qim::Result<PkcePair> pkce_pair_new() {
  static constexpr char kHex[] = "0123456789abcdef";
  PkcePair pair;
  for (int n = 0; n < 3; ++n) {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) return qim::fail("Could not draw a random Google sign-in verifier");
    // The fixed version and variant bits leave 122 random bits per UUID; 0xAB here becomes 0x4B.
    b[6] = (b[6] & 0x0F) | 0x40;  // version 4
    b[8] = (b[8] & 0x3F) | 0x80;  // RFC variant
    for (unsigned char c : b) {
      pair.verifier.push_back(kHex[c >> 4]);
      pair.verifier.push_back(kHex[c & 15]);
    }
  }
  pair.challenge = pkce_challenge(pair.verifier);
  return pair;
}

}  // namespace qim_app_shared::google_sign_in
