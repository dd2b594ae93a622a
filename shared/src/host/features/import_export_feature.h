#pragma once
// Calendar files in and out: a file given to the program or dropped on its
// window opens its import as soon as a signed-in calendar page shows, and
// the PDF export opens from the app bar.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>

#include "host/host_feature.h"
#include "host/host_shared.h"

namespace qim_app_shared::pages::calendar_month {
struct CalendarContext;
}
namespace qim_app_shared::pages::import_dialog {
struct ImportDialogState;
}
namespace qim_app_shared::external_calendars {
class ExternalStoreSlot;
}

namespace qim_app_shared::host {

class ImportExportFeature final : public HostFeature {
 public:
  ImportExportFeature(HostShared& host, pages::calendar_month::CalendarContext& month,
                      std::shared_ptr<external_calendars::ExternalStoreSlot> external);
  /// Opens the import of the calendar file at `path` once it can; a later
  /// file replaces one still waiting.
  void open_calendar_file(std::filesystem::path path);

  std::span<const FramePhase> phases() const override { return kPhases; }
  std::span<const ui_common::HostCommandKind> commands() const override { return kCommands; }
  void frame_step(FramePhase phase, FrameContext& frame) override;
  bool needs_frame() override;
  void mount(shell::pages::PageViewsInputs& inputs, rt::OverlayHandle* overlays) override;
  void handle(const ui_common::HostCommand& command, FrameContext& frame) override;

 private:
  static constexpr std::array kPhases{FramePhase::AfterSync};
  static constexpr std::array kCommands{ui_common::HostCommandKind::OpenPdfExport};
  void open_waiting_calendar_file();

  HostShared& m_host;
  pages::calendar_month::CalendarContext& m_month;
  std::shared_ptr<external_calendars::ExternalStoreSlot> m_external;
  /// A calendar file whose import opens once it can.
  std::optional<std::filesystem::path> m_calendar_file;
  /// The import last opened for such a file while its dialog is open, and the file.
  std::shared_ptr<pages::import_dialog::ImportDialogState> m_file_import;
  std::filesystem::path m_file_import_path;
};

}  // namespace qim_app_shared::host
