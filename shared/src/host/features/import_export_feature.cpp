#include "host/features/import_export_feature.h"

#include "core/horlane/client_state.h"
#include "host/export_command.h"
#include "host/import_command.h"
#include "pages/export_dialog/export_dialog_registry.h"
#include "pages/import_dialog/import_dialog_state.h"
#include "pages/import_dialog/import_task_registry.h"
#include "shell/pages/calendar_pages.h"
#include "shell/pages/page_views.h"

namespace qim_app_shared::host {


ImportExportFeature::ImportExportFeature(HostShared& host, pages::calendar_month::CalendarContext& month,
                                         std::shared_ptr<external_calendars::ExternalStoreSlot> external)
    : m_host(host), m_month(month), m_external(std::move(external)) {}

void ImportExportFeature::open_calendar_file(std::filesystem::path path) {
  m_calendar_file = std::move(path);
  wake();
}

void ImportExportFeature::frame_step(FramePhase phase, FrameContext&) {
  if (phase == FramePhase::AfterSync) open_waiting_calendar_file();
}

bool ImportExportFeature::needs_frame() {
  return pages::export_dialog::export_dialog_needs_frame() || pages::import_dialog::import_dialog_needs_frame();
}

// Views rebuilt (for the account's theme or language) drop the dialogs with
// their overlays: a calendar file's import that had not reached its upload
// opens again over the new ones.
void ImportExportFeature::mount(shell::pages::PageViewsInputs&, rt::OverlayHandle*) {
  if (auto dropped = std::exchange(m_file_import, nullptr);
      dropped && !m_calendar_file && !dropped->finished && !(dropped->import_started && dropped->review)) {
    m_calendar_file = m_file_import_path;
  }
}

void ImportExportFeature::handle(const ui_common::HostCommand& command, FrameContext&) {
  if (m_host.views && m_host.views->overlay) {
    open_pdf_export(*m_host.views->overlay, m_host.calendar->store, m_host.language, m_external);
  }
}

// The import needs a signed-in account and opens over whichever of its
// pages shows (a start may land on Wellbeing, the last page viewed); only in
// a pass that keeps the views, whose rebuilding would drop the dialog with
// their overlays.
void ImportExportFeature::open_waiting_calendar_file() {
  // Held only while its dialog holds it too: closed, it is let go.
  if (m_file_import && m_file_import.use_count() == 1) m_file_import.reset();
  if (!m_calendar_file || !m_host.views || !m_host.views->overlay || !core::horlane::snapshot_signed_in_session()) {
    return;
  }
  if (ui_common::is_sign_in_page(m_host.page())) return;
  m_file_import_path = *std::exchange(m_calendar_file, std::nullopt);
  m_file_import = open_calendar_file_import(&m_month, m_external, *m_host.views->overlay, m_file_import_path);
  // The dialog opens in the next pass, which nothing else may ask for.
  m_host.refresh();
}

}  // namespace qim_app_shared::host
