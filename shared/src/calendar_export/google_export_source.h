#pragma once
// The export's reading of connected calendars: the signed-in account's
// external store lists them, and the Google client reads their events with
// one short-lived access token per Google account.

#include <memory>
#include <vector>

#include "base/error.h"
#include "calendar_export/export_gather.h"
#include "external_calendars/external_event.h"
#include "external_calendars/store.h"

namespace qim_app_shared::calendar_export {

class GoogleExportSource final : public ExportGoogleSource {
 public:
  qim::Result<std::string> access_token(const std::string& account) override;
  qim::Result<std::vector<ExportGoogleEvent>> list_events(const std::string& token, const ExportExternalCalendar& calendar,
                                                          std::int64_t start_ms, std::int64_t end_ms) override;
};

/// One stored event as the export reads it; `calendar` names the local
/// calendar it is exported under.
ExportGoogleEvent export_google_event(external_calendars::ExternalEvent event, const std::string& calendar);

/// Every connected calendar of the store the slot holds (kind 0 Google,
/// 1 device), or the error that opening or listing the store gave.
qim::Result<std::vector<ExportExternalCalendar>> export_external_calendars(external_calendars::ExternalStoreSlot& slot);

}  // namespace qim_app_shared::calendar_export
