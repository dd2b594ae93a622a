#pragma once
// The export dialog: "From", "Through (inclusive)", "Layout" and "Event
// boxes", with "Close", "Export as .ics" and "Export PDF" (opened for one
// calendar: its name, the two dates, "Close" and "Export as .ics"); its
// status dialog while an export runs, and the messages that report checks,
// failures and success.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/calendar_store/calendar_handle.h"
#include "languages/language.h"
#include "pages/export_dialog/export_dialog_state.h"

namespace qim_app_shared::pages::export_dialog {

/// Stable: by name, then id, both byte by byte.
void export_calendars_sort(std::vector<ExportCalendar>& calendars);
/// The long date as the UI language writes it ("Saturday, 1 March 2025", "Samstag, 1. März 2025");
/// "2025-02-30" style when the date is invalid.
std::string format_long_date(int year, unsigned month, unsigned day, languages::Language language);
/// The first and last day of `today`'s month.
std::pair<Date, Date> default_export_range(const Date& today);
/// The visible calendars of the store and the visible external ones, sorted.
std::vector<ExportCalendar> export_calendar_choices(const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                                    const std::vector<ExportExternalCalendar>& external);

/// The export's message dialog: "Export calendars to PDF", `text`, "Close".
OverlayId open_export_pdf_dialog(const OverlayHandle& overlay, const std::string& text, languages::Language language);

/// What opening the dialog reads.
struct ExportDialogInputs {
  std::optional<core::kd_core::SessionSnapshot> session;  // none: nobody signed in
  languages::Language language = languages::Language::en;
  const qim_app_shared::core::calendar_store::CalendarHandle* store = nullptr;
  /// The account's external calendars (all of them; visibility is tested here).
  std::function<qim::Result<std::vector<ExportExternalCalendar>>()> external_calendars;
  Date today;
  ExportServices services;
  std::function<std::optional<std::string>()> signed_in_account;
  /// Set from a calendar's own menu: the dialog exports this calendar alone,
  /// visible or not, and only as a calendar file ("Export as .ics").
  std::optional<ExportCalendar> only_calendar;
};

/// Opens the dialog (or the message that says why not); the state of an
/// opened dialog, for the host to keep asking for frames while it has a result.
std::shared_ptr<ExportDialogState> show_export_dialog(const ExportDialogInputs& inputs, const OverlayHandle& overlay);

/// "Export PDF": checks the range, starts the task, opens the status dialog.
void start_export(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay);
/// "Export as .ics": the same range and calendars written as a calendar file.
void start_ics_export(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay);
/// A date picked in the From (`through` false) or Through field.
void on_export_date_picked(ExportDialogState& state, bool through, int year, unsigned month, unsigned day);
/// Once a frame: the account check, the result pickup. True when the form
/// must be rebuilt.
bool sync_export_state(const std::shared_ptr<ExportDialogState>& state, const OverlayHandle& overlay);

}  // namespace qim_app_shared::pages::export_dialog
