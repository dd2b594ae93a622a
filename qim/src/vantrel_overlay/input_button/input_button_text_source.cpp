#include "vantrel_overlay/input_button/input_button_text_source.h"

#include <utility>

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

InputButtonTextSource& installed_source() {
  static InputButtonTextSource source;
  return source;
}

}  // namespace

void set_input_button_text_source(InputButtonTextSource source) { installed_source() = std::move(source); }

const InputButtonTextSource& input_button_text_source() { return installed_source(); }

}  // namespace qim::vantrel_widgets::vantrel_input_button
