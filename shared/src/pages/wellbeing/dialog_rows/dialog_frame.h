#pragma once
// The frame side shared by the wellbeing writing dialogs: a body that is
// one column of rows rebuilt by its per-frame hook, closing from inside a
// frame, and reporting the column's height so the dialog follows it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/wellbeing/controller_state.h"
#include "pages/wellbeing/dialog_rows/dialog_rows.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_options.h"

namespace qim_app_shared::pages::wellbeing {

using qim::vantrel_overlay::dialog::DialogBodyFrame;
using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::OverlayId;

/// Replaces the dialog's content host by an empty column (8 between rows),
/// hands its id to `mounted` and runs `frame` on every frame after.
class ColumnDialogBody final : public qim::vantrel_overlay::dialog::DialogBodyBuilder {
 public:
  ColumnDialogBody(std::function<void(WidgetId)> mounted, qim::vantrel_overlay::dialog::DialogBodyHook frame);
  qim::vantrel_overlay::dialog::DialogBodyHook build(OverlayHandle& handle, VantrelController& c,
                                                     qim::vantrel_overlay::dialog::DialogBodyContext& ctx) override;

 private:
  std::function<void(WidgetId)> m_mounted;
  qim::vantrel_overlay::dialog::DialogBodyHook m_frame;
};

/// One button of a writing dialog; every button follows the dialog's gate.
struct DialogAction {
  std::string label;
  std::function<void()> run;  // none: the button only closes
  bool closes = false;
  bool is_default = false;
};

/// Opens an application dialog titled `title`, 260 to `max_width` wide,
/// whose body is a ColumnDialogBody and whose buttons share `enabled`;
/// `unsaved` tells when it holds typed text the user has not saved.
/// Answers its id.
OverlayId open_column_dialog(const OverlayHandle& overlay, std::string title, float max_width,
                        std::function<void(WidgetId)> mounted, qim::vantrel_overlay::dialog::DialogBodyHook frame,
                        const qim::vantrel_overlay::runtime::CloseGate& enabled, std::vector<DialogAction> actions,
                        qim::vantrel_overlay::runtime::UnsavedInput unsaved = {});

/// Records `id` as the open check-in or habit-manage dialog until it goes.
void remember_open_dialog(const OverlayHandle& overlay,
                          const std::shared_ptr<core::wellbeing::WellbeingControllerCell>& cell, OverlayId id);

/// Opens the message dialog of a load that failed: `title`, `body`, "Close"
/// and "Refresh", which runs `refresh`.
void open_load_failure_dialog(const OverlayHandle& overlay, std::string title, std::string body,
                              std::function<void()> refresh);

/// Closes dialog `id` on the next frame, never inside the current one.
void close_dialog_later(const OverlayHandle& overlay, OverlayId id);

/// Sets `gate` to `enabled`, waking the UI when that changes it.
void set_gate(const qim::vantrel_overlay::runtime::CloseGate& gate, bool enabled);

/// Reports the measured height of `column` as the dialog body's height.
void report_body_height(VantrelController& c, WidgetId column, const DialogBodyFrame& frame);

/// Scrolls the view around `column` to its end, so that its last row shows.
void reveal_last_row(VantrelController& c, WidgetId column);

/// Removes every row of `column`.
void clear_rows(VantrelController& c, WidgetId column);

}  // namespace qim_app_shared::pages::wellbeing
