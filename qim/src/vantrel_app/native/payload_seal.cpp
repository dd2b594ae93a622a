/*
 * Encrypts a payload under a storage key and a name, and recovers it only if key, name and every
 * byte still match. Both directions build the same associated data and make the same sequence of
 * OpenSSL calls: key and nonce, associated data, payload, then the tag. No state is kept between
 * calls, and any failing step yields nullopt rather than partial output.
 */
#include "vantrel_app/native/payload_seal.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace qim::vantrel_app::native {
namespace {

constexpr unsigned char kFormat = 1;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// Covers the format byte as well as the name, so changing either one makes the tag check fail.
std::string associated_data(std::string_view bound_name) {
  std::string aad(1, static_cast<char>(kFormat));
  aad += bound_name;
  return aad;
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::optional<std::string> seal_payload(const StorageKey& key, std::string_view bound_name,
                                        std::string_view plain) {
  // EVP lengths are int. The margin also covers the 29 bytes of overhead, so whatever is sealed
  // here passes the size check in open_payload.
  if (plain.size() > static_cast<std::size_t>(INT32_MAX) - 64) return std::nullopt;
  std::string out(1 + kNonceSize + plain.size() + kTagSize, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  o[0] = kFormat;
  // A GCM nonce must never repeat under one key, so each call draws a new one; sealing the same
  // text twice gives different blobs.
  if (RAND_bytes(o + 1, kNonceSize) != 1) return std::nullopt;
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const std::string aad = associated_data(bound_name);
  int len = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), o + 1) != 1) return std::nullopt;
  if (EVP_EncryptUpdate(ctx.get(), nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1) return std::nullopt;
  unsigned char* ct = o + 1 + kNonceSize;
  if (!plain.empty() &&
      EVP_EncryptUpdate(ctx.get(), ct, &len, bytes(plain), static_cast<int>(plain.size())) != 1) {
    return std::nullopt;
  }
  // GCM writes no bytes here, but the tag can be read only after this call.
  if (EVP_EncryptFinal_ex(ctx.get(), ct + plain.size(), &len) != 1) return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, ct + plain.size()) != 1) return std::nullopt;
  return out;
}

std::optional<std::string> open_payload(const StorageKey& key, std::string_view bound_name,
                                        std::string_view blob) {
  // The minimum of 29 bytes keeps the subtraction for ct_size from wrapping: 29 gives an empty
  // payload, 40 gives 11 bytes.
  if (blob.size() < 1 + kNonceSize + kTagSize || static_cast<unsigned char>(blob[0]) != kFormat) {
    return std::nullopt;
  }
  if (blob.size() > static_cast<std::size_t>(INT32_MAX)) return std::nullopt;
  const auto* b = bytes(blob);
  const std::size_t ct_size = blob.size() - 1 - kNonceSize - kTagSize;
  const unsigned char* ct = b + 1 + kNonceSize;
  // The tag is handed to OpenSSL through a non-const pointer; copy it out.
  std::array<unsigned char, kTagSize> tag{};
  std::copy(ct + ct_size, ct + ct_size + kTagSize, tag.begin());
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return std::nullopt;
  const std::string aad = associated_data(bound_name);
  std::string plain(ct_size, '\0');
  auto* p = reinterpret_cast<unsigned char*>(plain.data());
  int len = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes.data(), b + 1) != 1) return std::nullopt;
  if (EVP_DecryptUpdate(ctx.get(), nullptr, &len, bytes(aad), static_cast<int>(aad.size())) != 1) return std::nullopt;
  if (ct_size > 0 && EVP_DecryptUpdate(ctx.get(), p, &len, ct, static_cast<int>(ct_size)) != 1) return std::nullopt;
  if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1) return std::nullopt;
  unsigned char final_block[16];
  // The tag is compared here; until this succeeds, plain holds unauthenticated bytes and must not
  // leave the function.
  if (EVP_DecryptFinal_ex(ctx.get(), final_block, &len) != 1) return std::nullopt;
  return plain;
}

}  // namespace qim::vantrel_app::native
