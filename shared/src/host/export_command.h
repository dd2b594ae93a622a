#pragma once
// The host's export commands: the PDF export dialog over the signed-in
// account's visible calendars, the connected ones among them; and one
// calendar's export as a calendar file, from its menu.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "external_calendars/store.h"
#include "languages/language.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::host {

void open_pdf_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                     const qim_app_shared::core::calendar_store::CalendarHandle& store, languages::Language language,
                     std::shared_ptr<external_calendars::ExternalStoreSlot> external);

/// "Export as .ics" of a calendar's menu: the export dialog for that
/// calendar (its row from the drawer) alone, as a calendar file.
void open_calendar_ics_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                              const qim_app_shared::core::calendar_store::CalendarHandle& store,
                              languages::Language language, const core::horlane::Calendar& calendar);

}  // namespace qim_app_shared::host
