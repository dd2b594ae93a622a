/*
 * Lets a body builder refill its dialog: clearing empties the host and restarts the row list, and
 * each append mounts a widget and, for a fixed-height row directly in the host, updates the height
 * cells the dialog's layout reads.
 */
#include "vantrel_overlay/dialog/dialog_body.h"

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelContainer/vantrel_container.h"

namespace qim::vantrel_overlay::dialog {

namespace vc = vantrel_controller;

WidgetId dialog_clear_content(DialogBodyContext& context, VantrelController& controller, float row_spacing) {
  // The earlier rows go with the old content, so none of them lingers unplaced.
  for (WidgetId child : vc::controller_children_of(controller, context.content_host)) {
    vc::controller_remove_subtree(controller, child);
  }
  vc::controller_replace_widget(controller, context.content_host,
                                std::make_unique<vantrel_widgets::vantrel_container::VantrelContainer>());
  {
    // The inner block ends the borrow at once; a second borrow while this one lives would end the
    // process.
    DialogBodyRows::Borrow rows = context.rows->borrow();
    rows->on = true;
    rows->rows.clear();
    rows->spacing = std::max(row_spacing, 0.0f);
  }
  // Zero, not empty: the dialog's layout freezes its first height only while both heights are
  // unset, and it takes a body height of 0 as no request.
  context.cells->content_height = 0.0f;
  context.cells->body_height = 0.0f;
  context.cells->height_exact = false;
  return context.content_host;
}

WidgetId dialog_append_content(DialogBodyContext& context, VantrelController& controller, WidgetId parent,
                               std::unique_ptr<vantrel_widgets::VantrelWidget> widget) {
  // Asked before the widget is moved into the controller.
  std::optional<float> height = widget->preferred_height();
  if (height) height = std::max(*height, 0.0f);
  vc::LayoutProps props;
  props.min_height = height;
  props.max_height = height;
  const WidgetId id = vc::controller_insert_child(controller, parent, {0, 0, 0, 0}, props, std::move(widget));
  if (parent != context.content_host) return id;
  DialogBodyRows::Borrow rows = context.rows->borrow();
  if (!rows->on || !height) return id;
  rows->rows.emplace_back(id, *height);
  const float total = rows->total_height();
  context.cells->content_height = total;
  // At least 1, since 0 would read as no request.
  context.cells->body_height = std::max(total, 1.0f);
  context.cells->height_exact = false;
  return id;
}

}  // namespace qim::vantrel_overlay::dialog
