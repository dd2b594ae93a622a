/*
 * Opens the export dialog in two forms that share one set of base inputs. The PDF form adds
 * sources for external and Google calendars; the calendar-file form narrows the dialog to a single
 * calendar instead.
 */
#include "host/export_command.h"

#include "base/unicode_space.h"
#include "calendar_export/google_export_source.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "pages/export_dialog/export_dialog.h"

namespace qim_app_shared::host {

namespace {

namespace ce = calendar_export;
namespace export_dialog = pages::export_dialog;

export_dialog::ExportDialogInputs export_inputs(const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                                languages::Language language) {
  export_dialog::ExportDialogInputs inputs;
  inputs.session = core::horlane::snapshot_signed_in_session();
  inputs.language = language;
  // Keeps the address, not a copy: the caller's store must stay alive for as long as the dialog
  // uses these inputs.
  inputs.store = &store;
  inputs.today = store.today();
  inputs.services.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>();
  // Looks the account up afresh on each call, while the session above is a snapshot from when the
  // dialog opens. Comparing the two can reveal a sign-out or switch in between.
  auto account = [] {
    auto session = core::horlane::snapshot_signed_in_session();
    return session ? std::optional<std::string>(session->user_uuid) : std::nullopt;
  };
  inputs.services.signed_in_account = account;
  inputs.signed_in_account = account;
  return inputs;
}

}  // namespace

void open_pdf_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                     const qim_app_shared::core::calendar_store::CalendarHandle& store, languages::Language language,
                     std::shared_ptr<external_calendars::ExternalStoreSlot> external) {
  auto inputs = export_inputs(store, language);
  inputs.external_calendars = [external = std::move(external)] { return ce::export_external_calendars(*external); };
  inputs.services.google = std::make_shared<ce::GoogleExportSource>();
  export_dialog::show_export_dialog(inputs, overlay);
}

void open_calendar_ics_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                              const qim_app_shared::core::calendar_store::CalendarHandle& store,
                              languages::Language language, const core::horlane::Calendar& calendar) {
  const std::string id = std::string(qim::trim_unicode_space(calendar.id));
  // An id made only of spaces is empty after trimming, so no dialog opens; " work " would go on as
  // "work".
  if (id.empty()) return;
  auto inputs = export_inputs(store, language);
  inputs.only_calendar = ce::ExportCalendar{id, std::string(qim::trim_unicode_space(calendar.name)), std::string(qim::trim_unicode_space(calendar.colour))};
  export_dialog::show_export_dialog(inputs, overlay);
}

}  // namespace qim_app_shared::host
