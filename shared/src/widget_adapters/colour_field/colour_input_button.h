#pragma once
// The colour field of a form: an input button showing a swatch of the bound
// colour whose tap opens the colour dialog.

#include <cstdint>
#include <memory>

#include "widget_adapters/colour_field/colour_field.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim_app_shared::pages::colour_field {

/// A colour field bound to `colour_text` and `colour_revision`; its dialog
/// opens over `overlay` and also keeps the colour of `form_state`.
qim::vantrel_widgets::vantrel_input_button::VantrelInputButton colour_input_button_new(
    std::shared_ptr<qim::vantrel_widgets::BoundTextCell> colour_text, std::shared_ptr<std::uint64_t> colour_revision,
    qim::vantrel_overlay::runtime::OverlayHandle overlay, std::shared_ptr<FormColourState> form_state);

}  // namespace qim_app_shared::pages::colour_field
