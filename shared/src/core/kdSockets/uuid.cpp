#include "core/kdSockets/uuid.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <random>

#include "base/fatal.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

using UuidBytes = std::array<unsigned char, 16>;

std::string format_uuid(const UuidBytes& b) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[b[i] >> 4];
    out += kHex[b[i] & 0xF];
  }
  return out;
}

}  // namespace

std::string uuid_v4() {
  UuidBytes b{};
  if (RAND_bytes(b.data(), int(b.size())) != 1) qim::fatal("random source unavailable for a UUID");
  b[6] = static_cast<unsigned char>(0x40 | (b[6] & 0x0F));
  b[8] = static_cast<unsigned char>(0x80 | (b[8] & 0x3F));
  return format_uuid(b);
}

std::string uuid_v7() {
  UuidBytes b{};
  if (RAND_bytes(b.data(), int(b.size())) != 1) {
    std::random_device rd;
    for (auto& x : b) x = static_cast<unsigned char>(rd());
  }
  auto ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::system_clock::now().time_since_epoch())
                                           .count());
  for (int i = 0; i < 6; ++i) b[i] = static_cast<unsigned char>(ms >> (40 - 8 * i));
  b[6] = static_cast<unsigned char>(0x70 | (b[6] & 0x0F));
  b[8] = static_cast<unsigned char>(0x80 | (b[8] & 0x3F));
  return format_uuid(b);
}

bool is_uuid_text(std::string_view t) {
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace qim_app_shared::core::kd_sockets

namespace qim_app_shared::core::kd_sockets {

std::string uuid_v5_url(std::string_view name) {
  static constexpr unsigned char kUrlNamespace[16] = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                                      0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  std::string input(reinterpret_cast<const char*>(kUrlNamespace), sizeof kUrlNamespace);
  input.append(name);
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
  UuidBytes b{};
  std::copy(digest, digest + 16, b.begin());
  b[6] = static_cast<unsigned char>(0x50 | (b[6] & 0x0F));
  b[8] = static_cast<unsigned char>(0x80 | (b[8] & 0x3F));
  return format_uuid(b);
}

std::string uuid_v8_sha256(std::string_view name) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest);
  UuidBytes b{};
  std::copy(digest, digest + 16, b.begin());
  b[6] = static_cast<unsigned char>(0x80 | (b[6] & 0x0F));
  b[8] = static_cast<unsigned char>(0x80 | (b[8] & 0x3F));
  return format_uuid(b);
}

bool is_canonical_uuid(std::string_view t) {
  if (!is_uuid_text(t)) return false;
  bool nonzero = false;
  for (char c : t) {
    if (c >= 'A' && c <= 'F') return false;
    if (c != '-' && c != '0') nonzero = true;
  }
  return nonzero;
}

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool starts_with_any_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<std::array<unsigned char, 16>> parse_uuid_any_form(std::string_view t) {
  if (starts_with_any_case(t, "urn:uuid:")) {
    t.remove_prefix(9);
    if (t.size() != 36) return std::nullopt;
  } else if (t.size() == 38) {
    if (t.front() != '{' || t.back() != '}') return std::nullopt;
    t = t.substr(1, 36);
  } else if (t.size() != 36 && t.size() != 32) {
    return std::nullopt;
  }
  const bool hyphenated = t.size() == 36;
  std::array<unsigned char, 16> out{};
  std::size_t digit = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (hyphenated && (i == 8 || i == 13 || i == 18 || i == 23)) {
      if (t[i] != '-') return std::nullopt;
      continue;
    }
    const int v = hex_value(t[i]);
    if (v < 0) return std::nullopt;
    out[digit / 2] = static_cast<unsigned char>(out[digit / 2] | (digit % 2 == 0 ? v << 4 : v));
    ++digit;
  }
  return out;
}

bool is_identifying_uuid(std::string_view text) {
  auto bytes = parse_uuid_any_form(text);
  if (!bytes) return false;
  for (unsigned char b : *bytes) {
    if (b != 0) return true;
  }
  return false;
}

}  // namespace qim_app_shared::core::kd_sockets
