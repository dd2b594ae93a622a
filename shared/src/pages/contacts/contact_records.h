#pragma once
// The records the contacts page keeps: a relationship row as the service
// lists it, an accepted contact's name texts with its picture, and the
// page's five lists with the two totals that drive paging.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/relationships/relationships_client.h"

namespace qim_app_shared::pages::contacts {

using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

inline constexpr std::size_t kProfileTexts = 14;

/// One contact, relationship or request row.
struct ContactEntry {
  /// Row positions 14 and later: 0 the key, 2 the subject kind, 3 the
  /// subject key, 4 the user id, 5 e-mail, 6 phone, 7 display name, 8 state,
  /// 9 block, 10 mute, 11 mute end, 14 notes, 15 tags.
  Texts columns;
  /// The row's first fourteen texts (1 display name, 3 picture, 10 token).
  Texts profile = Texts(kProfileTexts);
  std::optional<std::string> picture;
};

/// The text at `i`, or the empty text past the end.
const std::string& text_at(const Texts& texts, std::size_t i);

ContactEntry contact_entry_from_row(const Texts& row);
std::vector<ContactEntry> contact_entries_from_rows(const Rows& rows);

/// One accepted contact as the page holds it.
struct ContactNameRecord {
  /// 0 the user id (de-duplication and picture key), 1 display name, 2 the
  /// detail line, 3 picture address, 10 picture token.
  Texts names;
  std::optional<std::string> supplied_picture;
  std::optional<std::string> picture;
  bool picture_pending = false;
};

/// Records in page order; a contact without a supplied picture takes the
/// cached one, or is marked pending when it has an address but no bytes yet.
std::vector<ContactNameRecord> contact_name_records_build(std::vector<core::relationships::AcceptedContact> page);

struct ContactLists {
  std::vector<ContactNameRecord> accepted;
  std::vector<ContactEntry> address_book;
  std::vector<ContactEntry> relationships;
  std::vector<ContactEntry> incoming;
  std::vector<ContactEntry> outgoing;
  std::uint64_t accepted_total = 0;
  std::uint64_t address_book_total = 0;
};

/// A deep copy for the view model: widgets never work on the locked lists.
ContactLists contact_lists_clone(const ContactLists& lists);

}  // namespace qim_app_shared::pages::contacts
