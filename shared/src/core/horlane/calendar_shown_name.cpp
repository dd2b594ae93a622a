/*
 * Groups the ids of the listed calendars by normalised name, once, in the constructor. Each later
 * question looks up the calendar's name there and adds an owner only if the calendar is someone
 * else's and another id shares the name.
 */
#include "core/horlane/calendar_shown_name.h"

#include "base/ascii_case.h"
#include "base/unicode_space.h"
#include "core/horlane/calendar.h"

namespace qim_app_shared::core::horlane {
namespace {

// Folds ASCII letters only: " Team " and "team" meet, "É" and "é" do not.
std::string name_key(const Calendar& calendar) { return qim::ascii_lower(qim::trim_unicode_space(calendar.name)); }

// Own rows carry the role "owner"; a shared row without a role is told by
// its owner's id.
bool owned_by_another(const Calendar& calendar, std::string_view account) {
  const std::string role = qim::ascii_lower(qim::trim_unicode_space(calendar.role));
  if (!role.empty()) return role != "owner";
  const std::string_view owner = qim::trim_unicode_space(calendar.owner);
  // The owner is trimmed but `account` is compared as given, so it must come without surrounding
  // spaces.
  return !account.empty() && !owner.empty() && owner != account;
}

}  // namespace

CalendarShownNames::CalendarShownNames(const std::vector<Calendar>& listed, std::string_view account,
                                       std::string unnamed_owner)
    : m_account(account), m_unnamed_owner(std::move(unnamed_owner)) {
  for (const Calendar& calendar : listed) {
    // A set, so a calendar listed twice does not clash with itself.
    m_ids_by_name[name_key(calendar)].insert(std::string(qim::trim_unicode_space(calendar.id)));
  }
}

std::string CalendarShownNames::distinguishing_owner(const Calendar& calendar) const {
  if (!owned_by_another(calendar, m_account)) return {};
  const auto named = m_ids_by_name.find(name_key(calendar));
  if (named == m_ids_by_name.end()) return {};
  // Leaves the calendar itself out: ids {a, b} asked for a give 2 - 1 = 1, and {a} gives 0. A
  // calendar that was not listed subtracts nothing.
  const std::size_t others = named->second.size() - named->second.count(std::string(qim::trim_unicode_space(calendar.id)));
  if (others == 0) return {};
  const std::string_view owner = qim::trim_unicode_space(calendar.owner_name);
  return owner.empty() ? m_unnamed_owner : std::string(owner);
}

std::string CalendarShownNames::shown_name(std::string name, const Calendar& calendar) const {
  const std::string owner = distinguishing_owner(calendar);
  if (owner.empty()) return name;
  return name + " \u00B7 " + owner;
}

}  // namespace qim_app_shared::core::horlane
