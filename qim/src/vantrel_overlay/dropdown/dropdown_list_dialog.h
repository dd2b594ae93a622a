#pragma once
// The dialog a searchable dropdown opens: the enabled options in a virtual
// list under a search field. A row tap only marks the pending choice; the
// confirm button applies it.

#include <memory>
#include <string>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dropdown/dropdown_option.h"

namespace qim::vantrel_widgets::vantrel_dropdown {

struct DropdownListRequest {
  std::shared_ptr<const std::vector<DropdownOption>> options;
  std::shared_ptr<const std::vector<std::size_t>> enabled_indices;  // the rows, in list order
  std::shared_ptr<std::int32_t> pending;                            // the row tapped last, as an option index
  SelectedCell selected;
  DropdownChangeCell on_change;
  bool keep_selection = true;
  std::string title, search_placeholder, confirm_text;
};

/// Title, one confirm button and the list body, 220 to 420 wide and at most 520 high.
vantrel_overlay::dialog::DialogContent dropdown_list_dialog_content(const DropdownListRequest& request);
/// Centred and dimmed, modal, closed by Escape or a tap beside it.
vantrel_overlay::runtime::OverlaySpec dropdown_list_dialog_spec();
/// Applies the pending choice when it names an enabled option.
void dropdown_list_confirm(const DropdownListRequest& request);

}  // namespace qim::vantrel_widgets::vantrel_dropdown
