#include "core/account_store/private_store.h"

#include <openssl/sha.h>

#include <array>

#include "base/app_dirs.h"
#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::account_store {
namespace {

std::string sha256_hex(std::string_view text) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest.data());
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (unsigned char b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

}  // namespace

tl::expected<std::filesystem::path, std::string> account_store_path(std::string_view folder,
                                                                    std::string_view account) {
  auto base = qim::base::app_data_dir();
  if (!base) return tl::unexpected(std::string("storage"));
  if (qim::trim_unicode_space(account).empty()) return tl::unexpected(std::string("account"));
  return *base / "tavikcal-desktop" / std::string(folder) / (sha256_hex(account) + ".sqlite3");
}

qim::Result<SqliteConnection> private_store_open(const std::filesystem::path& path) {
  if (path.has_parent_path()) {
    // Each folder on the way down from the data folder is checked, not only
    // the last: a link or a folder others may write to higher up would move
    // the store, or let it be swapped.
    auto root = qim::base::app_data_dir();
    auto ok = root ? qim::base::ensure_private_dirs_below(*root, path.parent_path())
                   : qim::base::ensure_private_dir(path.parent_path());
    if (!ok) return qim::fail("invalid path " + path.string() + ": " + ok.error().message);
  }
  return SqliteConnection::open(path);
}

}  // namespace qim_app_shared::core::account_store
