/*
 * Derives a fixed-form local id by hashing the parts that identify a remote object, so equal parts
 * give an equal id without any lookup or stored state.
 */
#include "external_calendars/local_id.h"

#include <openssl/sha.h>

namespace qim_app_shared::external_calendars {

std::string_view external_kind_text(ExternalKind kind) { return kind == ExternalKind::Google ? "google" : "device"; }

std::string sha256_hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (unsigned char b : digest) {
    // The high half of the byte comes first: 0x3f gives "3", then "f".
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string external_local_id(ExternalKind kind, std::string_view name_space, std::string_view account,
                              std::string_view remote) {
  const std::string_view kind_text = external_kind_text(kind);
  std::string material;
  material.reserve(name_space.size() + kind_text.size() + account.size() + remote.size() + 3);
  // The NUL separators keep neighbouring parts apart: without them "ab" with "c" and "a" with "bc"
  // would hash alike.
  material.append(name_space).push_back('\0');
  material.append(kind_text).push_back('\0');
  material.append(account).push_back('\0');
  material.append(remote);
  std::string id = "external:";
  id.append(kind_text).append(":").append(name_space).append(":").append(sha256_hex(material));
  return id;
}

bool is_external_id(std::string_view id) { return id.size() >= 9 && id.substr(0, 9) == "external:"; }

}  // namespace qim_app_shared::external_calendars
