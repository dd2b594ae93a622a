#pragma once
// The state of one open export dialog, shared by its parts on the UI thread
// only; the export task gets copies and the shared cells (slot, status).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "calendar_export/export_task.h"
#include "languages/language.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::pages::export_dialog {

// The export the dialog sets up and starts, named as the export names it.
using calendar_export::Date;
using calendar_export::ExportCalendar;
using calendar_export::ExportExternalCalendar;
using calendar_export::ExportServices;
using calendar_export::ExportSlot;
using calendar_export::ExportStatusCell;
using calendar_export::Zone;

using qim::vantrel_overlay::runtime::OverlayHandle;
using qim::vantrel_overlay::runtime::OverlayId;

struct ExportDialogState {
  std::optional<OverlayId> status_dialog;
  OverlayId dialog = 0;
  core::kd_core::SessionSnapshot session;
  std::vector<ExportCalendar> calendars;
  std::vector<ExportExternalCalendar> external_calendars;
  Date start;
  Date end;
  Zone time_zone = nullptr;
  languages::Language language = languages::Language::en;
  std::shared_ptr<ExportSlot> slot = std::make_shared<ExportSlot>();
  qim::vantrel_widgets::FieldBinding layout;
  qim::vantrel_widgets::FieldBinding box_style;
  std::shared_ptr<std::atomic<bool>> dialog_flag = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<std::atomic<bool>> export_button_flag = std::make_shared<std::atomic<bool>>(true);
  std::shared_ptr<ExportStatusCell> status;
  bool started = false;
  bool calendar_file = false;  // the running export writes a calendar file, not a PDF
  bool one_calendar = false;   // opened from a calendar's menu: that calendar as a calendar file only
  bool rebuild = true;
  ExportServices services;
  /// The signed-in account now (user id), for the form's account check.
  std::function<std::optional<std::string>()> signed_in_account;
};

}  // namespace qim_app_shared::pages::export_dialog
