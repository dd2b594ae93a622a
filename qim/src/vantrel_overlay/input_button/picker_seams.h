#pragma once
// The two components the field pickers borrow from elsewhere: the dropdown
// that a telephone or select dialog shows (the framework's dropdown unless an
// application installs its own maker), and the list dialog of a select field
// (a scrolling list of rows unless an application installs its own opener).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_overlay/input_button/input_value.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_input_button {

struct DropdownRequest {
  vantrel_overlay::runtime::OverlayHandle overlay;
  std::vector<InputOption> options;  // shown by label, carrying the value
  std::string label;                 // the hint shown with the control
  std::optional<std::size_t> selected;
  std::function<void(std::size_t)> on_change;
};
using DropdownMaker = std::function<std::unique_ptr<VantrelWidget>(DropdownRequest)>;

/// Installs the dropdown the pickers build; an empty maker restores the
/// framework's dropdown.
void set_dropdown_maker(DropdownMaker maker);
std::unique_ptr<VantrelWidget> make_dropdown(DropdownRequest request);
/// The framework's dropdown over the request's options.
std::unique_ptr<VantrelWidget> framework_dropdown(DropdownRequest request);
/// A plain field showing the choice whose tap lists the options in a dialog.
std::unique_ptr<VantrelWidget> choice_field(DropdownRequest request);

/// What the list dialog of a select field is handed.
struct ListDialogRequest {
  vantrel_overlay::runtime::OverlayHandle overlay;
  std::string title;
  std::shared_ptr<const std::vector<InputOption>> options;
  FieldBinding target;                       // written by row taps
  std::optional<std::size_t> initial;        // the current option
  std::string search_placeholder;
  bool searchable = false;
  bool draft = false;                        // rows change only the target; a button confirms
  std::uint8_t selection_mode = 0;           // 0 none, 1 single, 2 multiple
  /// Runs the row action of option `index` with the dialog's id.
  std::function<void(std::size_t index, vantrel_overlay::runtime::OverlayId dialog)> on_row;
  std::vector<vantrel_overlay::dialog::DialogButton> buttons;
  float min_width = 220.0f, max_width = 420.0f;
};
using ListDialogOpener = std::function<void(ListDialogRequest)>;

void set_list_dialog_opener(ListDialogOpener opener);
void open_options_list(ListDialogRequest request);
/// The framework's own list: rows to tap, no search; an installed opener may
/// hand it the requests it leaves to the framework.
void open_plain_options_list(ListDialogRequest request);

}  // namespace qim::vantrel_widgets::vantrel_input_button
