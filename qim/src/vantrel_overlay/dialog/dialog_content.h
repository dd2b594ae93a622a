#pragma once
// What a caller queues to open a dialog: title, body, buttons and sizing.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "vantrel_overlay/dialog/dialog_body_rows.h"
#include "vantrel_overlay/dialog/dialog_geometry.h"
#include "vantrel_overlay/runtime/focus_trap.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelButton/button_style.h"

namespace qim::vantrel_overlay::dialog {

using runtime::OverlayHandle;
using runtime::OverlayId;
using runtime::VantrelController;
using runtime::WidgetId;

struct DialogButton {
  std::string label;
  /// Called on the UI thread with the handle, the dialog's id and the button's id.
  std::function<void(OverlayHandle&, OverlayId, WidgetId)> action;
  std::function<std::string()> label_source;  // re-read every step
  runtime::CloseGate enabled;                 // none: always enabled (see closes)
  std::optional<vantrel_widgets::vantrel_button::ButtonStyle> style;
  bool closes = false;      // close the dialog after the action
  bool is_default = false;  // Enter's target from a text field
};

/// Size cells a body shares with its dialog (UI thread only).
struct DialogBodyCells {
  std::optional<float> content_height;  // the body's own measured height
  std::optional<float> width_request;
  std::optional<float> body_height;
  bool width_exact = false;
  bool height_exact = false;
};

/// What a body builder gets: its host, and where it lists keyboard stops.
struct DialogBodyContext {
  WidgetId content_host = 0;
  std::vector<WidgetId> navigation;
  runtime::FocusOrderCell order_provider;
  std::shared_ptr<DialogBodyCells> cells;
  std::shared_ptr<DialogBodyRows> rows = std::make_shared<DialogBodyRows>();
  std::shared_ptr<std::optional<WidgetId>> main_widget = std::make_shared<std::optional<WidgetId>>();
  OverlayId overlay_id = 0;
};

struct DialogBodyFrame {
  OverlayId id = 0;
  float available_width = 0.0f;  // logical px
  /// The height the dialog gives the body this frame (logical px): what it
  /// asked for, or less when the window is too short for that.
  float available_height = 0.0f;
  std::shared_ptr<DialogBodyCells> cells;
};
using DialogBodyHook = std::function<void(VantrelController&, const DialogBodyFrame&)>;

/// Builds a dialog's body once, under the overlay runtime's lock.
class DialogBodyBuilder {
 public:
  virtual ~DialogBodyBuilder() = default;
  virtual DialogBodyHook build(OverlayHandle& handle, VantrelController& controller, DialogBodyContext& context) = 0;
};

struct DialogContent {
  std::string title;
  std::vector<DialogButton> buttons;
  std::variant<std::string, std::shared_ptr<DialogBodyBuilder>> body;  // a message or a builder
  float message_size = 14.0f;  // a builder body's minimum height
  float message_min_height = 0.0f;
  std::optional<runtime::Insets> margins;
  std::optional<std::array<float, 2>> explicit_size;
  std::optional<std::array<float, 2>> min_size = std::array<float, 2>{240, 0};
  std::optional<std::array<float, 2>> max_size = std::array<float, 2>{480, 0};
  std::optional<runtime::Insets> padding;
  float title_size = 15.0f;
  bool has_title = false;
  bool has_buttons = false;
  bool wrap_buttons = false;
  DialogSizeMode size_mode = DialogSizeMode::Content;
};

/// Opens a dialog over the page; answers its id at once.
OverlayId overlay_open_dialog(const OverlayHandle& handle, runtime::OverlaySpec spec, DialogContent content);
/// Rebuilds an open dialog in place.
void overlay_update_dialog(const OverlayHandle& handle, OverlayId id, runtime::OverlaySpec spec, DialogContent content);

/// Moves `root` up so the focused caret inside it stays 12 px above the
/// window's bottom inset; nothing when disabled or without an inset.
void keep_focus_above_inset(VantrelController& controller, WidgetId root, bool enabled);

/// How an application dialog sits in the window: centred, dimmed, modal, closed by Escape.
runtime::OverlaySpec application_dialog_spec();

}  // namespace qim::vantrel_overlay::dialog
