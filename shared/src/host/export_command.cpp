#include "host/export_command.h"

#include "base/unicode_space.h"
#include "calendar_export/dialog/export_dialog.h"
#include "calendar_export/google_export_source.h"
#include "core/calendar_store/row_columns/row_columns.h"
#include "core/horlane/client_state.h"

namespace qim_app_shared::host {

namespace {

namespace ce = calendar_export;
namespace calendar_column = qim_app_shared::core::calendar_store::calendar_column;

ce::ExportDialogInputs export_inputs(const qim_app_shared::core::calendar_store::CalendarHandle& store,
                                     languages::Language language) {
  ce::ExportDialogInputs inputs;
  inputs.session = core::horlane::snapshot_signed_in_session();
  inputs.language = language;
  inputs.store = &store;
  inputs.today = store.today();
  inputs.services.dialogs = std::make_shared<file_dialog::ZenityFileDialogs>();
  auto account = [] {
    auto session = core::horlane::snapshot_signed_in_session();
    return session ? std::optional<std::string>(session->user_uuid) : std::nullopt;
  };
  inputs.services.signed_in_account = account;
  inputs.signed_in_account = account;
  return inputs;
}

std::string column_of(const std::vector<std::string>& row, std::size_t column) {
  return column < row.size() ? std::string(qim::trim_unicode_space(row[column])) : std::string();
}

}  // namespace

void open_pdf_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                     const qim_app_shared::core::calendar_store::CalendarHandle& store, languages::Language language,
                     std::shared_ptr<external_calendars::ExternalStoreSlot> external) {
  auto inputs = export_inputs(store, language);
  inputs.external_calendars = [external = std::move(external)] { return ce::export_external_calendars(*external); };
  inputs.services.google = std::make_shared<ce::GoogleExportSource>();
  ce::show_export_dialog(inputs, overlay);
}

void open_calendar_ics_export(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                              const qim_app_shared::core::calendar_store::CalendarHandle& store,
                              languages::Language language, const std::vector<std::string>& calendar_row) {
  const std::string id = column_of(calendar_row, calendar_column::id);
  if (id.empty()) return;
  auto inputs = export_inputs(store, language);
  inputs.only_calendar = ce::ExportCalendar{id, column_of(calendar_row, calendar_column::name),
                                            column_of(calendar_row, calendar_column::colour)};
  ce::show_export_dialog(inputs, overlay);
}

}  // namespace qim_app_shared::host
