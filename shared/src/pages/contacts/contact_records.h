#pragma once
// The records the contacts page keeps: a relationship as the service lists
// it, an accepted contact's person with its picture, and the
// page's five lists with the two totals that drive paging.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/relationships/relationship_listings.h"
#include "core/relationships/relationships_client.h"

namespace qim_app_shared::pages::contacts {

/// One contact, relationship or request as the service lists it.
using ContactEntry = core::relationships::Relationship;

/// One accepted contact as the page holds it.
struct ContactNameRecord {
  /// The user id keys de-duplication and the picture.
  core::relationships::ContactPerson person;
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
