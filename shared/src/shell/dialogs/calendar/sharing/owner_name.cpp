/*
 * Turns a calendar's stored owner into words for the reader. The owner name on the calendar wins;
 * only when it is blank after trimming is the owner id looked up, first against the signed-in user
 * and then against the contacts, and a blank result there gives the fallback text.
 */
#include "shell/dialogs/calendar/sharing/owner_name.h"

#include "base/unicode_space.h"
#include "core/horlane/calendar.h"
#include "core/horlane/text.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;

namespace {

std::string known_name(const std::string& owner, const KnownPeople& people) {
  if (owner.empty()) return {};
  if (owner == qim::trim_unicode_space(people.own_id)) return std::string(qim::trim_unicode_space(people.own_name));
  for (const auto& contact : people.contacts) {
    if (qim::trim_unicode_space(contact.person.user_id) == owner) return std::string(qim::trim_unicode_space(contact.person.display_name));
  }
  return {};
}

}  // namespace

std::string sharing_owner_name(const hl::Calendar& calendar, const KnownPeople& people) {
  std::string name(qim::trim_unicode_space(calendar.owner_name));
  if (name.empty()) name = known_name(std::string(qim::trim_unicode_space(calendar.owner)), people);
  // Returning here keeps the group suffix off the fallback text.
  if (name.empty()) return ui_text(texts::program::unknown_owner);
  if (hl::equals_ignore_ascii_case(qim::trim_unicode_space(calendar.kind), "group")) name += " [Group]";
  return name;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
