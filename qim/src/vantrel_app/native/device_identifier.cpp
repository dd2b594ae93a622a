#include "vantrel_app/native/device_identifier.h"

#include <array>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "base/atomic_file.h"
#include "base/utf8.h"
#include "vantrel_app/native/unicode_space.h"

namespace qim::vantrel_app::native {
namespace {

// Not a secret: it only separates this application's ids from those other
// programs derive from the same machine id.
constexpr std::string_view kApplicationKey = "tavik.cal platform physical-device id v1";
// A machine id is 33 bytes; anything far larger is not one.
constexpr std::size_t kMaxMachineIdBytes = 4096;

}  // namespace

std::string derive_device_identifier(std::string_view machine_id) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int mac_len = 0;
  HMAC(EVP_sha256(), kApplicationKey.data(), static_cast<int>(kApplicationKey.size()),
       reinterpret_cast<const unsigned char*>(machine_id.data()), machine_id.size(), mac.data(), &mac_len);
  // Shape of a version-8 (custom) UUID: the bits say "derived", not random.
  mac[6] = static_cast<unsigned char>((mac[6] & 0x0F) | 0x80);
  mac[8] = static_cast<unsigned char>((mac[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[mac[i] >> 4];
    out += kHex[mac[i] & 15];
  }
  return out;
}

Result<std::string> device_identifier_from(std::span<const std::filesystem::path> sources) {
  Error last("failed to read the platform machine id");
  for (const auto& source : sources) {
    auto text = base::read_file(source, kMaxMachineIdBytes);
    if (!text) {
      last = Error("failed to read the platform machine id", std::nullopt,
                   text.error().error.message + " " + text.error().error.cause);
      if (text.error().not_found) continue;
      return tl::unexpected(last);
    }
    if (!utf8::is_valid(*text)) return fail("platform machine id is not valid UTF-8");
    const std::string_view trimmed = trim_unicode_space(*text);
    if (trimmed.empty()) return fail("platform physical-device identifier is empty");
    return derive_device_identifier(trimmed);
  }
  return tl::unexpected(last);
}

Result<std::string> platform_device_identifier() {
  static const std::filesystem::path kSources[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
  return device_identifier_from(kSources);
}

}  // namespace qim::vantrel_app::native
