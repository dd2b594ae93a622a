#pragma once
// A dialog that lists choices as rows to tap, in a scrolling list. The field
// pickers use it while no dropdown or searchable list is installed (see
// picker_seams.h).

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim::vantrel_widgets::vantrel_input_button {

struct ChoiceListRequest {
  vantrel_overlay::runtime::OverlayHandle overlay;
  std::string title;
  std::vector<std::string> labels;
  std::optional<std::size_t> current;  // drawn as selected
  /// A tapped row, with the dialog's id; answers whether the dialog closes.
  std::function<bool(std::size_t, vantrel_overlay::runtime::OverlayId)> on_row;
  std::vector<vantrel_overlay::dialog::DialogButton> buttons;
  float min_width = 220.0f, max_width = 420.0f;  // logical px
};

/// Rows shown at once before the list scrolls.
inline constexpr std::size_t kChoiceRowsShown = 8;

vantrel_overlay::runtime::OverlayId open_choice_list(ChoiceListRequest request);

/// The frame every list of choices shares: the title (none when empty), the
/// buttons, and the width limits (logical px); the caller adds the body.
vantrel_overlay::dialog::DialogContent choice_dialog_frame(std::string title,
                                                           std::vector<vantrel_overlay::dialog::DialogButton> buttons,
                                                           float min_width, float max_width);

}  // namespace qim::vantrel_widgets::vantrel_input_button
