#pragma once
// "Calendar Sharing": a header naming the calendar, then two tabs, "Share"
// (the editable access list with "Add" and "Save" and a notice line under
// it) and "Current" (the direct shares as last loaded). The tabs are rebuilt
// only when a result arrives, the set of rows changes or a slot's state
// does; the header only when the calendar does; a permission change
// rewrites the visible row in place.

#include <array>
#include <optional>
#include <string>

#include "shell/dialogs/calendar/sharing/owner_name.h"
#include "shell/dialogs/calendar/sharing/sharing_context.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

/// Opens the dialog for `calendar` and starts its first load; without a ready
/// session only a message opens (and none is returned).
std::optional<SharingDialogContext> sharing_dialog_open(core::horlane::Calendar calendar, const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                         CalendarListsCell lists, core::kd_core::ProfileCellRef profile = nullptr);

/// Name, colour, the owner's name, role and the shared flag, joined by "|".
std::string sharing_header_key(const core::horlane::Calendar& calendar, const std::string& owner);
/// Each slot's in-flight flag and status text, joined by "|".
std::string sharing_status_key(const LoadSlot& load, const ApplySlot& apply);
/// The calendar as the shell lists it now, else as the dialog opened with it.
core::horlane::Calendar sharing_current_calendar(const SharingDialogContext& context);

/// The header's texts and swatch.
struct SharingHeader {
  std::string name;
  std::string owner_line;
  std::array<float, 4> swatch;  // linear light
  bool group_icon = false;
};
/// `owner`: the owner's name (`sharing_owner_name`).
SharingHeader sharing_header(const core::horlane::Calendar& calendar, const std::string& owner);
/// The people the dialog can name now: the signed-in user and, once loaded, their contacts.
KnownPeople sharing_known_people(const SharingDialogContext& context);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
