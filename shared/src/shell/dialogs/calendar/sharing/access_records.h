#pragma once
// The records of calendar sharing: one person on the editable access list,
// the state last loaded from the services, one page of access entries and
// one change of a batch. Pure: no lock, no service.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_management/calendar_access.h"
#include "core/relationships/relationships_client.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

using core::relationships::AcceptedContact;
using core::calendar_management::AccessGrant;

/// One person on the access list; rows are told apart by `subject_id`.
struct AccessRow {
  std::string subject_id;
  std::string permission;
  /// Only on rows added from the picker: the contact and its picture.
  std::optional<AcceptedContact> contact;
};

struct AccessSnapshot {
  std::vector<AcceptedContact> accepted_contacts;
  std::uint64_t accepted_contacts_count = 0;
  std::vector<AccessGrant> entries;
  std::uint64_t entries_total = 0;
};

struct AccessPage {
  std::vector<AccessGrant> entries;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

using core::calendar_management::AccessAction;
using core::calendar_management::AccessMutation;
using core::calendar_management::access_mutation_row;

/// The 64-bit FNV-1a hash of `text`'s bytes: the key of a list row.
std::uint64_t row_key(std::string_view text);

/// Source "direct" and subject kind "user" in any letter case.
bool is_direct_user_grant(const AccessGrant& entry);
/// The entry's subject id trimmed; empty when it has none.
std::string entry_subject_id(const AccessGrant& entry);
/// The row of a loaded entry: subject id and permission trimmed, no contact.
AccessRow access_row_from_entry(const AccessGrant& entry);
/// The direct user grants with a subject id, in order: the rows the
/// dialog edits, the baseline a save compares with, and the Current tab.
std::vector<AccessGrant> direct_user_grants(const std::vector<AccessGrant>& entries);
std::vector<AccessRow> access_rows_from_entries(const std::vector<AccessGrant>& entries);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
