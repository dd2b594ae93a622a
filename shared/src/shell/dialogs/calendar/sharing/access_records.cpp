/*
 * Turns the access entries of a calendar into the rows the sharing dialog edits. Entries pass a
 * filter (direct, user, subject id not blank) and then become rows with trimmed fields, in their
 * original order. Nothing here keeps state, so the same entries give equal rows each time.
 */
#include "shell/dialogs/calendar/sharing/access_records.h"

#include "base/unicode_space.h"
#include "core/horlane/text.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;

std::uint64_t row_key(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  // Read as unsigned: a signed char of 0x80 or more would sign-extend and flip the upper bits of
  // the hash too.
  for (const unsigned char byte : text) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool is_direct_user_grant(const AccessGrant& entry) {
  return hl::equals_ignore_ascii_case(entry.source, "direct") &&
         hl::equals_ignore_ascii_case(entry.subject_kind, "user");
}

std::string entry_subject_id(const AccessGrant& entry) {
  return std::string(qim::trim_unicode_space(entry.subject_id));
}

AccessRow access_row_from_entry(const AccessGrant& entry) {
  return AccessRow{entry_subject_id(entry), std::string(qim::trim_unicode_space(entry.permission)), std::nullopt};
}

std::vector<AccessGrant> direct_user_grants(const std::vector<AccessGrant>& entries) {
  std::vector<AccessGrant> grants;
  for (const auto& entry : entries) {
    // An id of spaces only counts as missing. The kept entry is the untrimmed original; trimming
    // happens when its row is made.
    if (is_direct_user_grant(entry) && !entry_subject_id(entry).empty()) grants.push_back(entry);
  }
  return grants;
}

std::vector<AccessRow> access_rows_from_entries(const std::vector<AccessGrant>& entries) {
  std::vector<AccessRow> rows;
  for (const auto& entry : direct_user_grants(entries)) rows.push_back(access_row_from_entry(entry));
  return rows;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
