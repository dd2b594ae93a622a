/*
 * Cuts an address at its query or fragment, then removes the user info before the host; the rest
 * is copied unchanged.
 */
#include "base/url_redaction.h"

namespace qim {

std::string redact_url(std::string_view url) {
  // Cut first, so a "://", "/" or "@" inside a query cannot mislead the searches below.
  std::string_view kept = url.substr(0, url.find_first_of("?#"));
  const auto sep = kept.find("://");
  if (sep == std::string_view::npos) {
    // "user:pw@host/path" without a scheme still names a password.
    const auto at = kept.substr(0, kept.find('/')).rfind('@');
    return std::string(at == std::string_view::npos ? kept : kept.substr(at + 1));
  }
  const std::string_view after = kept.substr(sep + 3);
  const std::string_view authority = after.substr(0, after.find('/'));
  // Searching up to the first "/" keeps an "@" in the path from counting.
  const auto at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(kept);
  return std::string(kept.substr(0, sep + 3)) + std::string(after.substr(at + 1));
}

}  // namespace qim
