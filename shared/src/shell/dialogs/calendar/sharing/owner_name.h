#pragma once
// Who owns a calendar, as the sharing dialog names them. A row's owner
// column holds the owner's user id, which tells a reader nothing: the owner
// is named by the row's owner name, else by the signed-in user's own name
// or a contact's, else by a plain word.

#include <string>
#include <vector>

#include "core/horlane/calendar.h"
#include "core/relationships/relationships_client.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

/// The people the dialog can name by their user id.
struct KnownPeople {
  std::string own_id;
  std::string own_name;
  std::vector<core::relationships::AcceptedContact> contacts;
};

/// The owner's name, " [Group]" after a group calendar's; "Unknown owner"
/// in the user's language when nobody known owns it. Never the owner's id.
std::string sharing_owner_name(const core::horlane::Calendar& calendar, const KnownPeople& people);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
