/*
 * Carries out a choice for the menu and the list dialog alike, and unpacks option colours. The
 * index is stored before the callback runs, so a callback that reads the cell finds the new
 * choice.
 */
#include "vantrel_overlay/dropdown/dropdown_option.h"

#include <array>
#include <limits>

#include "base/fatal.h"
#include "vantrel_colour/hex_colour.h"

namespace qim::vantrel_widgets::vantrel_dropdown {

void dropdown_apply_choice(const SelectedCell& selected, const DropdownChangeCell& on_change, bool keep,
                           const DropdownOption& option, std::uint64_t index) {
  if (keep && selected && index <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    *selected = static_cast<std::int32_t>(index);
  }
  if (!on_change || !on_change->callback) return;
  // `running` is set only around the callback, so a choice applied from inside it ends up here.
  if (on_change->running) fatal("dropdown change callback re-entered");
  on_change->running = true;
  on_change->callback(DropdownSelection{option, static_cast<std::int64_t>(index)});
  on_change->running = false;
}

std::array<float, 4> dropdown_swatch_colour(std::uint32_t colour) {
  // Alpha is only scaled, as it carries no sRGB curve: 0x800000ff gives red 1, green and blue 0,
  // alpha 128/255, about 0.5.
  const auto byte = [&](int shift) { return static_cast<float>((colour >> shift) & 0xffu) / 255.0f; };
  return {vantrel_colour::srgb_to_linear(byte(0)), vantrel_colour::srgb_to_linear(byte(8)),
          vantrel_colour::srgb_to_linear(byte(16)), byte(24)};
}

}  // namespace qim::vantrel_widgets::vantrel_dropdown
