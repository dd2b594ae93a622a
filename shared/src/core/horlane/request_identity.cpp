/*
 * Turns a calendar change into one JSON text and hashes that text into a stable key and a request
 * UUID. Both results depend on the exact bytes, so the same inputs give the same pair on each
 * call, and a change in element order or separators gives a new one.
 */
#include "core/horlane/request_identity.h"

#include <algorithm>

#include <openssl/sha.h>

#include "core/kdSockets/json_writer.h"

namespace qim_app_shared::core::horlane {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_hex_byte(std::string& out, unsigned char b) {
  // High half first, so 0xA5 becomes "a5".
  out.push_back(kHex[b >> 4]);
  out.push_back(kHex[b & 0x0F]);
}

}  // namespace

std::string request_identity_json(std::string_view owner, std::string_view edit_identity,
                                  std::string_view operation, const Texts& fields,
                                  const Rows& rows) {
  std::string out;
  out.reserve(64 + owner.size() + operation.size());
  out.push_back('[');
  // Quoting each text keeps the borders between them: "a","bc" and "ab","c" give different bytes.
  kd_sockets::append_json_string(out, owner);
  out.push_back(',');
  kd_sockets::append_json_string(out, edit_identity);
  out.push_back(',');
  kd_sockets::append_json_string(out, operation);
  out.push_back(',');
  kd_sockets::append_json_string_list(out, fields);
  out.push_back(',');
  kd_sockets::append_json_string_table(out, rows);
  out.push_back(']');
  return out;
}

RequestIdentity derive_request_identity(std::string_view identity_json) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(identity_json.data()), identity_json.size(),
         digest.data());
  RequestIdentity id;
  for (unsigned char b : digest) append_hex_byte(id.key, b);

  std::array<unsigned char, 16> uuid{};
  // The UUID gets its own copy, so the bits set below do not alter the key.
  std::copy_n(digest.begin(), uuid.size(), uuid.begin());
  // Keeps the low four bits: 0x3C becomes 0x8C.
  uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x80);  // version 8
  uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    // Hyphens before these bytes give groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) id.request_uuid.push_back('-');
    append_hex_byte(id.request_uuid, uuid[i]);
  }
  return id;
}

}  // namespace qim_app_shared::core::horlane
