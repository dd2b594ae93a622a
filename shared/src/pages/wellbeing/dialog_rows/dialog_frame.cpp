/*
 * Opens wellbeing dialogs built around a scrolling column of rows, and serves them while they are
 * open. open_column_dialog wraps the caller's two callbacks in a ColumnDialogBody; its build puts
 * a scroll view in the content host and a column inside it, passes the column's id to the first
 * callback and returns the second as the body hook. The other helpers then work from the column
 * id, the dialog id or the gate the buttons share. The open dialog's id is kept in the controller
 * cell and is touched here only under the cell's mutex. Failed loads get a plain message dialog
 * instead.
 */
#include "pages/wellbeing/dialog_rows/dialog_frame.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "core/kdSockets/runtime_services.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_overlay/dialog/message_content.h"
#include "languages/ui_text.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_placement.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

constexpr float kRowSpacing = 8.0f;

}  // namespace

ColumnDialogBody::ColumnDialogBody(std::function<void(WidgetId)> mounted,
                                   qim::vantrel_overlay::dialog::DialogBodyHook frame)
    : m_mounted(std::move(mounted)), m_frame(std::move(frame)) {}

qim::vantrel_overlay::dialog::DialogBodyHook ColumnDialogBody::build(OverlayHandle&, VantrelController& c,
                                                                     qim::vantrel_overlay::dialog::DialogBodyContext& ctx) {
  // The rows stand in a column inside a view that scrolls them when the
  // window is shorter than they are, below the title and above the buttons.
  auto view = std::make_unique<vw::vantrel_scroll_view::VantrelScrollView>();
  view->clip = true;
  vc::controller_replace_widget(c, ctx.content_host, std::move(view));
  // Starts from the host's current layout props and changes clipping alone, so its other layout
  // settings survive.
  if (const auto* host = vc::controller_entry(c, ctx.content_host)) {
    vc::LayoutProps props = host->layout_props;
    props.clip_children = 1;
    vc::controller_set_layout_props(c, ctx.content_host, props);
  }
  *ctx.main_widget = ctx.content_host;
  vw::vantrel_flex::FlexLayout layout;
  layout.spacing = kRowSpacing;
  layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  const WidgetId column = vc::controller_insert_child(c, ctx.content_host, vw::Rect{}, {},
                                                      std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
  // Runs only once the column is inserted, so the callback can add rows under the id straight
  // away. An empty function is skipped, since calling one would throw.
  if (m_mounted) m_mounted(column);
  // Copied out rather than moved, so the body still holds its hook if it is built again.
  return m_frame;
}

OverlayId open_column_dialog(const OverlayHandle& overlay, std::string title, float max_width,
                        std::function<void(WidgetId)> mounted, qim::vantrel_overlay::dialog::DialogBodyHook frame,
                        const rt::CloseGate& enabled, std::vector<DialogAction> actions, rt::UnsavedInput unsaved) {
  namespace dlg = qim::vantrel_overlay::dialog;
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.body = std::make_shared<ColumnDialogBody>(std::move(mounted), std::move(frame));
  content.min_size = std::array<float, 2>{260, 0};
  content.max_size = std::array<float, 2>{max_width, 0};
  for (auto& action : actions) {
    dlg::DialogButton button;
    button.label = std::move(action.label);
    button.closes = action.closes;
    button.is_default = action.is_default;
    button.enabled = enabled;
    // An action without run leaves button.action unset; wrapping it anyway would call an empty
    // function on the tap.
    if (action.run) button.action = [run = std::move(action.run)](OverlayHandle&, OverlayId, WidgetId) { run(); };
    content.buttons.push_back(std::move(button));
  }
  content.has_buttons = true;
  auto spec = dlg::application_dialog_spec();
  spec.unsaved_input = std::move(unsaved);
  return dlg::overlay_open_dialog(overlay, std::move(spec), std::move(content));
}

void remember_open_dialog(const OverlayHandle& overlay,
                          const std::shared_ptr<core::wellbeing::WellbeingControllerCell>& cell, OverlayId id) {
  {
    // The inner scope releases the mutex before the dismissal callback is registered, because that
    // callback takes the same mutex.
    std::lock_guard lock(cell->mutex);
    cell->state.open_dialog = id;
  }
  // The callback holds the cell by shared pointer, so the cell stays alive until the dialog's
  // dismissal can be handled.
  rt::overlay_on_dismissed(overlay, id, [cell, id] {
    std::lock_guard lock(cell->mutex);
    // Another dialog may have been recorded meanwhile: if 7 is dismissed after 8 was stored, the
    // ids differ and 8 stays.
    if (cell->state.open_dialog == id) cell->state.open_dialog.reset();
  });
}

void close_dialog_later(const OverlayHandle& overlay, OverlayId id) {
  rt::overlay_post_completion(overlay, [id](OverlayHandle& h) { rt::overlay_close(h, id); });
  // Wakes the UI after the post, so that an idle UI comes round to the queued close.
  core::kd_sockets::wake_ui();
}

void set_gate(const rt::CloseGate& gate, bool enabled) {
  // exchange returns the previous value, so calling this repeatedly with the same value wakes
  // nothing; only a flip does.
  if (gate->exchange(enabled) != enabled) core::kd_sockets::wake_ui();
}

void report_body_height(VantrelController& c, WidgetId column, const DialogBodyFrame& frame) {
  // Without a positive measurement the cells and the column's rect keep their previous values.
  if (auto h = vc::controller_measure_content_height(c, column, frame.available_width); h && *h > 0.0f) {
    frame.cells->content_height = *h;
    // The body is never reported below 1: a measured 0.4 gives content_height 0.4 but body_height
    // 1.
    frame.cells->body_height = std::max(*h, 1.0f);
    frame.cells->height_exact = false;
    // The column keeps its whole height; the view around it shows what fits.
    const auto size = rt::to_normalised({0.0f, 0.0f, frame.available_width, *h}, rt::logical_window_size(c.viewport));
    // Sets the rect only when the size differs or no bounds exist yet, so a column of steady
    // height is not resized on every call.
    if (const auto now = vc::controller_widget_bounds(c, column);
        !now || now->width != size.width || now->height != size.height) {
      vc::controller_set_rect(c, column, size);
    }
  }
}

void reveal_last_row(VantrelController& c, WidgetId column) {
  const auto* entry = vc::controller_entry(c, column);
  // build inserts the column directly under the content host, so its parent is the scroll view. A
  // column that is gone, or whose parent is another kind of widget, is left alone.
  if (!entry || !entry->parent) return;
  auto* view = vc::controller_widget_as<vw::vantrel_scroll_view::VantrelScrollView>(c, *entry->parent);
  if (!view) return;
  // The view holds its offset within its end when it next arranges the column.
  view->offset = std::numeric_limits<float>::max();
  vc::controller_invalidate(c, *entry->parent);
}

void clear_rows(VantrelController& c, WidgetId column) {
  // Takes each row away with everything below it. The column itself stays, so its id can be used
  // to add new rows.
  for (WidgetId child : vc::controller_children_of(c, column)) vc::controller_remove_subtree(c, child);
}

void open_load_failure_dialog(const OverlayHandle& overlay, std::string title, std::string body,
                              std::function<void()> refresh) {
  namespace dlg = qim::vantrel_overlay::dialog;
  constexpr languages::TextId kClose = texts::common::close;
  constexpr languages::TextId kRefresh = texts::common::refresh;
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(dlg::dialog_button(languages::ui_text(kClose), nullptr, true));
  // refresh is called without a check, so the caller must pass a real function.
  buttons.push_back(dlg::dialog_button(
      languages::ui_text(kRefresh), [refresh = std::move(refresh)](OverlayHandle&, OverlayId, WidgetId) { refresh(); }, true));
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(),
                           dlg::message_dialog_content(std::move(title), std::move(body), std::move(buttons)));
}

}  // namespace qim_app_shared::pages::wellbeing
