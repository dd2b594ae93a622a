#include "oauth_loopback/pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

namespace qim_app_shared::oauth_loopback {

std::string base64url_unpadded(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return std::uint32_t(std::uint8_t(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
  }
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

qim::Result<std::string> random_uuid_hex(int count, std::string_view failure) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int n = 0; n < count; ++n) {
    unsigned char b[16];
    if (RAND_bytes(b, sizeof b) != 1) return qim::fail(std::string(failure));
    b[6] = (b[6] & 0x0F) | 0x40;  // version 4
    b[8] = (b[8] & 0x3F) | 0x80;  // RFC variant
    for (unsigned char c : b) {
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

qim::Result<PkcePair> pkce_pair_new(std::string_view failure) {
  auto verifier = random_uuid_hex(3, failure);
  if (!verifier) return tl::unexpected(verifier.error());
  PkcePair pair;
  pair.verifier = std::move(*verifier);
  pair.challenge = pkce_challenge(pair.verifier);
  return pair;
}

}  // namespace qim_app_shared::oauth_loopback
