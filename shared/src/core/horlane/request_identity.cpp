#include "core/horlane/request_identity.h"

#include <algorithm>

#include <openssl/sha.h>

namespace qim_app_shared::core::horlane {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_hex_byte(std::string& out, unsigned char b) {
  out.push_back(kHex[b >> 4]);
  out.push_back(kHex[b & 0x0F]);
}

}  // namespace

void append_canonical_json_string(std::string& out, std::string_view s) {
  out.push_back('"');
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          append_hex_byte(out, c);
        } else {
          out.push_back(ch);
        }
    }
  }
  out.push_back('"');
}

void append_canonical_json_texts(std::string& out, const Texts& texts) {
  out.push_back('[');
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_canonical_json_string(out, texts[i]);
  }
  out.push_back(']');
}

void append_canonical_json_rows(std::string& out, const Rows& rows) {
  out.push_back('[');
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) out.push_back(',');
    append_canonical_json_texts(out, rows[i]);
  }
  out.push_back(']');
}

std::string request_identity_json(std::string_view owner, std::string_view edit_identity,
                                  std::string_view operation, const Texts& fields,
                                  const Rows& rows) {
  std::string out;
  out.reserve(64 + owner.size() + operation.size());
  out.push_back('[');
  append_canonical_json_string(out, owner);
  out.push_back(',');
  append_canonical_json_string(out, edit_identity);
  out.push_back(',');
  append_canonical_json_string(out, operation);
  out.push_back(',');
  append_canonical_json_texts(out, fields);
  out.push_back(',');
  append_canonical_json_rows(out, rows);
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
  std::copy_n(digest.begin(), uuid.size(), uuid.begin());
  uuid[6] = static_cast<unsigned char>((uuid[6] & 0x0F) | 0x80);  // version 8
  uuid[8] = static_cast<unsigned char>((uuid[8] & 0x3F) | 0x80);  // RFC 4122 variant
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id.request_uuid.push_back('-');
    append_hex_byte(id.request_uuid, uuid[i]);
  }
  return id;
}

}  // namespace qim_app_shared::core::horlane
