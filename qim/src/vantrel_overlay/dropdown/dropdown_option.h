#pragma once
// The entries a dropdown offers, what its change callback receives, and the
// cells it shares with the chooser it opens.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qim::vantrel_icon {
class IconSource;  // catalogue entries live for the whole run
}

namespace qim::vantrel_widgets::vantrel_dropdown {

struct DropdownOption {
  std::string value;  // what the caller gets back
  std::string label;  // shown and searched
  const vantrel_icon::IconSource* leading_icon = nullptr;
  const vantrel_icon::IconSource* trailing_icon = nullptr;
  bool enabled = true;
  std::optional<std::uint32_t> colour;  // sRGB bytes, red lowest, alpha highest
};

struct DropdownSelection {
  DropdownOption option;
  std::int64_t index = 0;
};

/// The chosen index, -1 for none; shared with the open chooser so a choice shows at once.
using SelectedCell = std::shared_ptr<std::int32_t>;

/// The change callback in a cell shared with open choosers. Calling it again
/// from inside itself is a broken invariant and ends the process.
struct DropdownChange {
  std::function<void(const DropdownSelection&)> callback;
  bool running = false;
};
using DropdownChangeCell = std::shared_ptr<DropdownChange>;

/// Stores `index` in `selected` when `keep` (and the index fits 32 bits), then
/// calls the change callback, if any, with the option.
void dropdown_apply_choice(const SelectedCell& selected, const DropdownChangeCell& on_change, bool keep,
                           const DropdownOption& option, std::uint64_t index);

/// An option colour in linear light with its own alpha.
std::array<float, 4> dropdown_swatch_colour(std::uint32_t colour);

}  // namespace qim::vantrel_widgets::vantrel_dropdown
