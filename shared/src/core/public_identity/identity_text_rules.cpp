/*
 * Validates and normalises the two texts a user enters for a public identity, returning the
 * cleaned text or a translated message. Both functions trim Unicode white space first. The display
 * name is then checked character by character through ICU, while the handle is reduced to
 * lower-case ASCII before its length, letters and reserved words are checked.
 */
#include "core/public_identity/identity_text_rules.h"

#include <array>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "base/unicode_space.h"
#include "languages/translate.h"
#include "texts/text_ids.h"

namespace qim_app_shared::core::public_identity {
namespace {

constexpr std::array<std::string_view, 12> kReserved = {"api",     "root",     "help",      "null",
                                                        "admin",   "tavik",    "system",    "support",
                                                        "identity", "security", "undefined", "administrator"};

}  // namespace

qim::Result<std::string> validate_profile_text(std::string_view text, languages::Language language) {
  const std::string_view trimmed = qim::trim_unicode_space(text);
  std::int32_t i = 0;
  const std::int32_t length = std::int32_t(trimmed.size());
  std::size_t count = 0;
  bool ok = length > 0;
  while (ok && i < length) {
    UChar32 c;
    U8_NEXT(trimmed.data(), i, length, c);
    const auto category = u_charType(c);
    // U8_NEXT gives a negative c for malformed UTF-8. The count is of code points, not bytes: 100
    // two-byte letters take 200 bytes and pass, a 101st fails.
    if (c < 0 || category == U_CONTROL_CHAR || category == U_FORMAT_CHAR || ++count > 100) ok = false;
  }
  if (!ok) return qim::fail(std::string(languages::translate(language, texts::additional::display_name_must_contain)));
  return std::string(trimmed);
}

qim::Result<std::string> validate_public_handle(std::string_view text, languages::Language language) {
  std::string_view trimmed = qim::trim_unicode_space(text);
  // One "@" goes, so "@Ada_1" becomes "ada_1" but "@@ada" keeps an "@" and fails below.
  if (!trimmed.empty() && trimmed.front() == '@') trimmed.remove_prefix(1);
  std::string handle(trimmed);
  for (char& c : handle) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  // The length is tested before handle[0] is read, which keeps an empty handle from being indexed.
  bool ok = handle.size() >= 3 && handle.size() <= 30 && handle[0] >= 'a' && handle[0] <= 'z';
  for (char c : handle) {
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  }
  if (!ok) return qim::fail(std::string(languages::translate(language, texts::additional::handle_rules)));
  // Whole handles are compared after lower-casing: "Admin" is refused, "admin1" is not.
  for (auto reserved : kReserved) {
    if (handle == reserved)
      return qim::fail(std::string(languages::translate(language, texts::account_setup::that_username_is_unavailable)));
  }
  return handle;
}

}  // namespace qim_app_shared::core::public_identity
