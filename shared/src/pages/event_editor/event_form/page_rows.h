#pragma once
// Small builders of the editor pages' rows: each makes one control, wired to
// a callback, for the page to mount at its height.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim_app_shared::pages::event_editor {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_widgets::WidgetId;
namespace ib = qim::vantrel_widgets::vantrel_input_button;

/// The theme's control height (at least 1).
float control_height();
/// Mounts a prepared control as the page's next child, `height` high.
WidgetId mount_row(VantrelController& c, WidgetId page, std::unique_ptr<qim::vantrel_widgets::VantrelWidget> widget,
                   float height);
/// A wrapped text row; (lines × 18 + 2) high.
WidgetId dialog_text_row(VantrelController& c, WidgetId page, const std::string& text);

std::unique_ptr<ib::VantrelInputButton> toggle_field(const std::string& label, bool on, bool enabled,
                                                     std::function<void(bool)> changed);
/// A select field over (label, value) options showing `value`; a choice
/// reports its value.
std::unique_ptr<ib::VantrelInputButton> select_field(const std::string& label, std::vector<ib::InputOption> options,
                                                     const std::string& value,
                                                     const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                     std::function<void(const std::string&)> changed);
/// A whole-number field.
std::unique_ptr<ib::VantrelInputButton> number_field(const std::string& label, std::int32_t min, std::int32_t max,
                                                     std::int32_t value, const std::string& unit,
                                                     std::function<void(std::int32_t)> changed);
/// A field showing `text` under `label` that runs `tapped` when tapped; an
/// unset field shows `unset_text` instead.
std::unique_ptr<ib::VantrelInputButton> tap_field(const std::string& label, const std::string& text, bool enabled,
                                                  std::function<void()> tapped);

}  // namespace qim_app_shared::pages::event_editor
