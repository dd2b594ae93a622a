#pragma once
// The colour picker dialog. The picker changes only the dialog's own colour
// cell; "Select" records the colour in the user's history and hands it to the
// opener as "#RRGGBB" (upper case); "Cancel" changes nothing anywhere.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "widget_adapters/colour_field/colour_dialog.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::colour_picker {

using qim::vantrel_overlay::dialog::OverlayHandle;
using qim::vantrel_overlay::dialog::WidgetId;

/// The 49 preset colours, seven families of seven.
extern const std::array<const char*, 49> kPresetColours;
/// Where a new picker starts when the field holds no colour.
inline constexpr const char* kPickerDefaultColour = "#1F7A8C";

/// What one open dialog shares between its body, buttons and hex-code dialog.
struct ColourPickerState {
  std::optional<std::string> user;  // taken at opening
  std::vector<std::string> recent;  // the history read at opening
  std::shared_ptr<std::string> colour = std::make_shared<std::string>();
  std::shared_ptr<std::optional<std::string>> pending_hex = std::make_shared<std::optional<std::string>>();
  std::shared_ptr<std::optional<WidgetId>> picker = std::make_shared<std::optional<WidgetId>>();
};

using ColourSelected = std::function<void(const std::string&)>;

/// Opens the dialog over `overlay` at the colour `field_text` holds.
void open_colour_picker_dialog(const OverlayHandle& overlay, const std::string& field_text, ColourSelected on_select);
/// What every colour field's dialog takes from the signed-in account: the
/// user, their recent colours, "Select" recording the colour in their
/// history, and this dialog's picker with the presets and hex-code entry.
/// Installed once at start (`colour_field::set_colour_dialog_account`).
colour_field::ColourDialogAccount colour_field_account();
/// The "Select" action: records the colour, then hands it to `on_select`.
void colour_picker_select(const ColourPickerState& state, const ColourSelected& on_select);

/// The hex-code dialog, started at `current`; "OK" (enabled only while the
/// input parses as a colour) puts the typed text into `pending_hex`, which
/// the picker takes on its next frame.
void open_hex_code_dialog(const OverlayHandle& overlay, const std::string& current,
                          std::shared_ptr<std::optional<std::string>> pending_hex);

}  // namespace qim_app_shared::pages::colour_picker
