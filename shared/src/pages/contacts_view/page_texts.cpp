/*
 * Writes text into mounted text widgets. text_widget_set_text writes and invalidates every time,
 * while text_widget_update first goes through assign_text_if_changed and invalidates only after a
 * real change.
 */
#include "pages/contacts_view/page_texts.h"

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::contacts {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_text::VantrelText;

bool assign_text_if_changed(std::string& target, std::string_view text) {
  if (target == text) return false;
  target.assign(text);
  return true;
}

void text_widget_set_text(vc::VantrelController& c, vc::WidgetId id, std::string_view text) {
  auto* widget = vc::controller_widget_as<VantrelText>(c, id);
  if (!widget) return;
  widget->text.assign(text);
  vc::controller_invalidate(c, id);
}

// False means either that the id is no text widget or that it already shows this text; in both
// cases nothing is redrawn.
bool text_widget_update(vc::VantrelController& c, vc::WidgetId id, std::string_view text) {
  auto* widget = vc::controller_widget_as<VantrelText>(c, id);
  if (!widget || !assign_text_if_changed(widget->text, text)) return false;
  vc::controller_invalidate(c, id);
  return true;
}

}  // namespace qim_app_shared::pages::contacts
