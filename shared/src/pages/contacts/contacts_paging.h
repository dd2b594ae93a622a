#pragma once
// Loading further pages of accepted and saved contacts when the list is
// scrolled near its end, and merging them without duplicates. A page is
// asked for once per (search, counts): a page that brings nothing new leaves
// the counts, so the same page is not asked for again.

#include <optional>

#include "pages/contacts/contacts_state.h"

namespace qim_app_shared::pages::contacts {

/// Lists are present, something is left to load and this page was not asked for yet.
bool contacts_may_load_more(const ContactsPageState& state);

/// The contacts list's scroll position (any unit, all three the same).
struct ContactsScroll {
  float offset = 0;
  float max_offset = 0;
  float viewport = 0;
};

/// Run by the page every frame after its lists: starts the next page when
/// the gate is 0, nothing runs or waits in the slot, the list is within half
/// a viewport of its end and there is something left to load.
void contacts_load_more_check(const ContactsHandles& handles, std::optional<ContactsScroll> scroll);

/// Starts the paging task when something is left; silent otherwise.
void contacts_load_more_start(const ContactsHandles& handles);

/// Appends the records and entries not loaded yet and takes the page's
/// totals; nothing when the state holds no lists.
void contacts_apply_more(ContactsPageState& state, ContactsMore more);

}  // namespace qim_app_shared::pages::contacts
