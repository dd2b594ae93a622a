/*
 * Turns a field's text into a swatch and a starting colour, and builds the callback that carries
 * picker changes back into the field and its form.
 */
#include "widget_adapters/colour_field/colour_field.h"

#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim_app_shared::pages::colour_field {

namespace picker = qim::vantrel_widgets::vantrel_colour_picker;

std::array<float, 4> colour_field_swatch(std::string_view text) {
  const auto rgb = qim::vantrel_colour::parse_hex_colour(text);
  if (!rgb) return {1.0f, 1.0f, 1.0f, 1.0f};
  // Bytes are scaled to 0..1 before the conversion to linear light: 255 becomes 1.0.
  const auto linear = [](std::uint8_t c) { return qim::vantrel_colour::srgb_to_linear(static_cast<float>(c) / 255.0f); };
  return {linear((*rgb)[0]), linear((*rgb)[1]), linear((*rgb)[2]), 1.0f};
}

PickedColour colour_dialog_start(std::string_view text) {
  // A temporary picker supplies the default colour when the text does not parse, and the hex text
  // is formed from its colour, so both parts of the result agree.
  picker::VantrelColourPicker start;
  if (const auto rgb = qim::vantrel_colour::parse_hex_colour(text)) start.set_initial_colour(*rgb);
  return PickedColour{picker::hex_text(start.colour()), start.colour()};
}

std::function<void(const std::string&, const RgbBytes&)> colour_field_follow(
    qim::vantrel_widgets::FieldBinding binding, std::function<void(const std::string&)> store_in_form) {
  return [binding = std::move(binding), store = std::move(store_in_form)](const std::string& hex, const RgbBytes&) {
    qim::vantrel_widgets::bound_text_set(*binding.text, *binding.revision, hex);
    if (store) store(hex);
  };
}

std::function<void(const std::string&, const RgbBytes&)> colour_field_follow(
    qim::vantrel_widgets::FieldBinding binding, std::shared_ptr<FormColourState> form) {
  return colour_field_follow(std::move(binding), [form = std::move(form)](const std::string& hex) {
    // The wrapping lambda is never empty, so the check for `store` above cannot catch a missing
    // form; without one only the field is written.
    if (!form) return;
    const std::lock_guard lock(form->mutex);
    form->colour = hex;
  });
}

}  // namespace qim_app_shared::pages::colour_field
