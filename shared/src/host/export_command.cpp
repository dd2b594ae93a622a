#include "host/export_command.h"

#include "calendar_export/dialog/export_dialog.h"
#include "calendar_export/google_export_source.h"
#include "core/horlane/client_state.h"

namespace qim_app_shared::host {

void open_pdf_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                     const qim::vantrel_widgets::vantrel_calendar_db::CalendarHandle& store, languages::Language language,
                     std::shared_ptr<external_calendars::ExternalStoreSlot> external) {
  namespace ce = calendar_export;
  ce::ExportDialogInputs inputs;
  inputs.session = core::horlane::snapshot_signed_in_session();
  inputs.language = language;
  inputs.store = &store;
  inputs.today = store.today();
  inputs.external_calendars = [external = std::move(external)] { return ce::export_external_calendars(*external); };
  inputs.services.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>();
  inputs.services.google = std::make_shared<ce::GoogleExportSource>();
  auto account = [] {
    auto session = core::horlane::snapshot_signed_in_session();
    return session ? std::optional<std::string>(session->user_uuid) : std::nullopt;
  };
  inputs.services.signed_in_account = account;
  inputs.signed_in_account = account;
  ce::show_export_dialog(inputs, overlay);
}

}  // namespace qim_app_shared::host
