#pragma once
// The colour field of a form: the swatch it shows for its bound text, the
// colour its dialog opens at, and the picker callback through which the field
// follows the picker live while the dialog is open.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "vantrel_colour/hex_colour.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::pages::colour_field {

using qim::vantrel_colour::RgbBytes;

/// The bound colour in linear light with alpha 1; white when the text is no colour.
std::array<float, 4> colour_field_swatch(std::string_view text);

/// The part of a form's shared state the colour field writes: the form's own
/// copy of the colour text, taken under the form's mutex.
struct FormColourState {
  std::mutex mutex;
  std::string colour;
};

struct PickedColour {
  std::string hex;  // "#RRGGBB"
  RgbBytes rgb{};
};
/// The bound colour, or the picker's default when the text is no colour.
PickedColour colour_dialog_start(std::string_view text);

/// The picker's change callback: stores the new hex text through `binding`
/// (advancing its revision only when the text changes), then hands the same
/// text to `store_in_form`.
std::function<void(const std::string&, const RgbBytes&)> colour_field_follow(
    qim::vantrel_widgets::FieldBinding binding, std::function<void(const std::string&)> store_in_form);
/// As above, storing the text as the colour of `form` under its mutex.
std::function<void(const std::string&, const RgbBytes&)> colour_field_follow(
    qim::vantrel_widgets::FieldBinding binding, std::shared_ptr<FormColourState> form);

}  // namespace qim_app_shared::pages::colour_field
