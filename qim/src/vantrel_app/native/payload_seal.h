#pragma once
// Sealing of secure-storage payloads with AES-256-GCM under the per-user
// storage key. A sealed blob is: format byte, 12-byte nonce, ciphertext,
// 16-byte tag. The file name is bound in as associated data, so a sealed file
// moved under another key's name no longer opens.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qim::vantrel_app::native {

struct StorageKey {
  std::array<unsigned char, 32> bytes{};
};

/// Nullopt when the cipher or the random source fails.
std::optional<std::string> seal_payload(const StorageKey& key, std::string_view bound_name,
                                        std::string_view plain);
/// Nullopt when the blob is damaged, of another format, sealed under another
/// key or for another name.
std::optional<std::string> open_payload(const StorageKey& key, std::string_view bound_name,
                                        std::string_view blob);

}  // namespace qim::vantrel_app::native
