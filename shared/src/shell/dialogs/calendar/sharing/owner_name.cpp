#include "shell/dialogs/calendar/sharing/owner_name.h"

#include "core/horlane/calendar.h"
#include "core/horlane/text.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;

namespace {

std::string known_name(const std::string& owner, const KnownPeople& people) {
  if (owner.empty()) return {};
  if (owner == hl::trim(people.own_id)) return std::string(hl::trim(people.own_name));
  for (const auto& contact : people.contacts) {
    if (hl::trim(contact.person.user_id) == owner) return std::string(hl::trim(contact.person.display_name));
  }
  return {};
}

}  // namespace

std::string sharing_owner_name(const hl::Calendar& calendar, const KnownPeople& people) {
  std::string name(hl::trim(calendar.owner_name));
  if (name.empty()) name = known_name(std::string(hl::trim(calendar.owner)), people);
  if (name.empty()) return ui_text(texts::program::unknown_owner);
  if (hl::equals_ignore_ascii_case(hl::trim(calendar.kind), "group")) name += " [Group]";
  return name;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
