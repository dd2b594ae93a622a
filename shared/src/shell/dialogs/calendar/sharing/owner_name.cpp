#include "shell/dialogs/calendar/sharing/owner_name.h"

#include "core/calendar_store/row_columns/row_columns.h"
#include "core/horlane/text.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace hl = core::horlane;
namespace calendar_column = qim_app_shared::core::calendar_store::calendar_column;

namespace {

std::string known_name(const std::string& owner, const KnownPeople& people) {
  if (owner.empty()) return {};
  if (owner == hl::trim(people.own_id)) return std::string(hl::trim(people.own_name));
  for (const auto& contact : people.contacts) {
    // A contact row: 0 the user id, 1 the display name.
    if (hl::trim(hl::text_at(contact.texts, 0)) == owner) return std::string(hl::trim(hl::text_at(contact.texts, 1)));
  }
  return {};
}

}  // namespace

std::string sharing_owner_name(const hl::CalendarRow& row, const KnownPeople& people) {
  std::string name(hl::trim(hl::calendar_row_extra_text(row)));
  if (name.empty()) name = known_name(std::string(hl::trim(hl::text_at(row, calendar_column::owner))), people);
  if (name.empty()) return ui_text(texts::program::unknown_owner);
  if (hl::equals_ignore_ascii_case(hl::trim(hl::text_at(row, calendar_column::kind)), "group")) name += " [Group]";
  return name;
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
