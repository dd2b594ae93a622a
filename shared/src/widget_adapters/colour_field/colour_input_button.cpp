/*
 * Builds the input button of a colour field. The swatch is read from the bound text once, during
 * construction, while the tap callback keeps the binding itself, so the dialog it opens works on
 * the caller's own text and revision.
 */
#include "widget_adapters/colour_field/colour_input_button.h"

#include "widget_adapters/colour_field/colour_dialog.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::colour_field {

namespace ib = qim::vantrel_widgets::vantrel_input_button;

constexpr float kSwatchSize = 16.0f;

ib::VantrelInputButton colour_input_button_new(std::shared_ptr<qim::vantrel_widgets::BoundTextCell> colour_text,
                                               std::shared_ptr<std::uint64_t> colour_revision,
                                               qim::vantrel_overlay::runtime::OverlayHandle overlay,
                                               std::shared_ptr<FormColourState> form_state) {
  const std::array<float, 4> swatch = colour_text->read([](std::string_view s) { return colour_field_swatch(s); });
  // The overlay handle is passed by copy here because the tap callback below moves the parameter
  // away; this call has to stay ahead of it.
  ib::VantrelInputButton button = ib::VantrelInputButton().localize().with_overlay(overlay).with_binding(
      colour_text, colour_revision);
  button.kind = ib::InputKind::Colour;
  button.leading_icon = ib::ButtonIcon{swatch, kSwatchSize};
  button.colour_label = ui_text(texts::calendar_form::select_colour);
  // Copied out so that the callback holds its own binding and never refers to the local button.
  const qim::vantrel_widgets::FieldBinding field = button.binding;
  button.on_tap = ib::make_callback<>([field, overlay = std::move(overlay), form = std::move(form_state)] {
    open_colour_dialog(field, overlay, form);
  });
  return button;
}

}  // namespace qim_app_shared::pages::colour_field
