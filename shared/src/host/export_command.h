#pragma once
// The host's export command: opens the PDF export dialog over the signed-in
// account's visible calendars, the connected ones among them.

#include <cstdint>
#include <memory>

#include "external_calendars/store.h"
#include "languages/language.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"

namespace qim_app_shared::host {

void open_pdf_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                     const qim::vantrel_widgets::vantrel_calendar_db::CalendarHandle& store, languages::Language language,
                     std::shared_ptr<external_calendars::ExternalStoreSlot> external);

}  // namespace qim_app_shared::host
