#pragma once
// What the three lists of the contacts page show, before any widget: the
// rows of each list, the counted tab titles, and the signature of each
// list that decides whether its rows must be built again. Signatures
// length-prefix every field, so a ":" or "|" inside a name can never make
// two different lists look alike.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pages/contacts/contact_records.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::pages::contacts {

struct ContactsListItem {
  enum class Kind : std::uint8_t { Empty, Heading, Accepted, Saved, Request, Safety };
  Kind kind = Kind::Empty;
  std::string text;             // Empty and Heading
  ContactNameRecord accepted;   // Accepted
  ContactEntry entry;           // Saved, Request and Safety
  bool incoming = false;        // Request
};

/// The blocked (column 9 "blocked") or muted (column 10 "muted") relationships, in order.
std::vector<ContactEntry> safety_entries_filter(const std::vector<ContactEntry>& relationships);

/// Signature of a list of entries: key, subject key, state, block, mute and column 19 of each.
std::string contact_summary_text(const std::vector<ContactEntry>& entries);
/// Signature of the accepted contacts: their names, picture size and pending flag.
std::string accepted_summary_text(const std::vector<ContactNameRecord>& accepted);

/// A list width in whole units for the signatures (NaN 0, saturating).
std::int64_t signature_width(float width);

std::string contacts_list_signature(const ContactLists& lists);
std::string requests_list_signature(const ContactLists& lists, float width);
std::string safety_list_signature(const std::vector<ContactEntry>& safety, float width);

std::vector<ContactsListItem> contacts_list_items(const ContactLists& lists);
std::vector<ContactsListItem> requests_list_items(const ContactLists& lists);
std::vector<ContactsListItem> safety_list_items(const std::vector<ContactEntry>& safety);

/// "Contacts (n/total)", "Contact Requests (n)" and "Blocked And Muted (n)".
std::array<std::string, 3> contacts_tab_titles(const ContactLists& lists);

/// While no lists have loaded, each list holds one card saying why (the
/// load runs, or it `failed` and runs again once the service answers)
/// instead of calling itself empty, and no title counts anything.
std::vector<ContactsListItem> unloaded_list_items(bool failed);
std::string unloaded_list_signature(bool failed);
std::array<std::string, 3> unloaded_tab_titles();

/// Forgets every signature when the widgets belong to another controller.
void view_cache_check_generation(ContactsSignatures& cache, std::uint64_t generation);

}  // namespace qim_app_shared::pages::contacts
