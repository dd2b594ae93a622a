#pragma once
// The names calendars are shown by beside the others the user sees. Another
// account's calendar named as one of the user's own (or as a second shared
// one) would read the same in the drawer and on an event's card, so it
// carries its owner's name after its own: "Team · Robin Vale".

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/horlane/calendar.h"

namespace qim_app_shared::core::horlane {

class CalendarShownNames {
 public:
  /// Over `listed`, every calendar the user sees. `account` is the signed-in
  /// account's id (empty: a calendar's role alone tells whose it is);
  /// `unnamed_owner` stands for an owner whose row names nobody.
  CalendarShownNames(const std::vector<Calendar>& listed, std::string_view account, std::string unnamed_owner);

  /// Whose `calendar` is, when that tells it apart: its owner's display name for a
  /// calendar another account owns that bears the name of another listed
  /// calendar; empty otherwise.
  std::string distinguishing_owner(const Calendar& calendar) const;
  /// `name`, followed by " · " and the owner `distinguishing_owner` gives, if any.
  std::string shown_name(std::string name, const Calendar& calendar) const;

 private:
  std::string m_account;
  std::string m_unnamed_owner;
  std::map<std::string, std::set<std::string>> m_ids_by_name;  // lower-cased trimmed name to trimmed ids
};

}  // namespace qim_app_shared::core::horlane
