/*
 * Checks when a calendar's shown name gets its owner's name added. Each case decodes a list of
 * rows, builds the names for one account and asks for one row's name. The owner is expected only
 * on a calendar of another account whose name matches a different listed calendar.
 */
#include "core/horlane/calendar_shown_name.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

// A calendar row of the current layout: id, owner id, name, role, owner's name.
CalendarRow calendar(const std::string& id, const std::string& owner, const std::string& name, const std::string& role,
                     const std::string& owner_name) {
  // The decoder picks its columns by the row's width, so all 23 are made; those not set here stay
  // empty.
  CalendarRow row(23);
  row[0] = id;
  row[3] = "user";
  row[4] = owner;
  row[5] = name;
  row[15] = role;
  row[22] = owner_name;
  return row;
}

// The same name as the next row but another owner: for the account "dana" this one is her own and
// the other is shared.
const CalendarRow kOwnTeam = calendar("own-team", "dana", "Team", "owner", "Dana Demo");
const CalendarRow kRobinsTeam = calendar("robin-team", "robin", "Team", "reader", "Robin Vale");

TEST(CalendarShownName, AnotherAccountsCalendarNamedAsAnotherListedOneNamesItsOwner) {
  struct Case {
    const char* what;
    std::vector<CalendarRow> listed;
    CalendarRow row;
    std::string account;
    std::string want;
  };
  // With an empty role, the owner id is held against the account to tell own from shared; with no
  // account either, the plain name stays. A blank owner name gives way to the word "Shared".
  const Case cases[] = {
      {"shared beside an own one of its name", {kOwnTeam, kRobinsTeam}, kRobinsTeam, "dana", "Team · Robin Vale"},
      {"the own one keeps its name", {kOwnTeam, kRobinsTeam}, kOwnTeam, "dana", "Team"},
      {"a shared one alone of its name", {calendar("work", "dana", "Work", "owner", ""), kRobinsTeam}, kRobinsTeam,
       "dana", "Team"},
      {"names differing in case and spaces only",
       {calendar("own", "dana", " team ", "owner", ""), kRobinsTeam}, kRobinsTeam, "dana", "Team · Robin Vale"},
      {"two shared ones of one name, the second",
       {kRobinsTeam, calendar("sam-team", "sam", "Team", "writer", "Sam Lee")},
       calendar("sam-team", "sam", "Team", "writer", "Sam Lee"), "dana", "Team · Sam Lee"},
      {"an owner whose name the row lacks", {kOwnTeam, calendar("x", "robin", "Team", "reader", " ")},
       calendar("x", "robin", "Team", "reader", " "), "dana", "Team · Shared"},
      {"no role, another's owner id", {kOwnTeam, calendar("x", "robin", "Team", "", "Robin Vale")},
       calendar("x", "robin", "Team", "", "Robin Vale"), "dana", "Team · Robin Vale"},
      {"no role, the account's own id", {kRobinsTeam, calendar("x", "dana", "Team", "", "Dana Demo")},
       calendar("x", "dana", "Team", "", "Dana Demo"), "dana", "Team"},
      {"no role and no account known", {kOwnTeam, calendar("x", "robin", "Team", "", "Robin Vale")},
       calendar("x", "robin", "Team", "", "Robin Vale"), "", "Team"},
      {"one calendar listed twice", {kRobinsTeam, kRobinsTeam}, kRobinsTeam, "dana", "Team"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row asked about is in the list as well, so its own entry must not count as a clash, even
    // when listed twice.
    const CalendarShownNames names(decode_calendars(c.listed), c.account, "Shared");
    // The name as the caller shows it, whatever its spacing in the row.
    EXPECT_EQ(names.shown_name("Team", decode_calendar(c.row)), c.want);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
