#pragma once
// The open dialogs of an overlay, read as data: what a headless test checks
// instead of pixels.

#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace tavik::testing {

/// Every widget of type `W` in the open dialogs, in tree order.
template <class W>
std::vector<W*> overlay_widgets(qim::vantrel_controller::VantrelController& c,
                                const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  std::vector<W*> out;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<qim::vantrel_controller::WidgetId> ids;
    qim::vantrel_controller::controller_collect_subtree(c, entry.root, ids);
    for (auto id : ids) {
      if (auto* w = qim::vantrel_controller::controller_widget_as<W>(c, id)) out.push_back(w);
    }
  }
  return out;
}

/// The labels of the buttons, in tree order.
std::vector<std::string> overlay_button_labels(qim::vantrel_controller::VantrelController& c,
                                               const qim::vantrel_overlay::runtime::OverlayHandle& overlay);
/// The texts and labels shown, in tree order.
std::vector<std::string> overlay_texts(qim::vantrel_controller::VantrelController& c,
                                       const qim::vantrel_overlay::runtime::OverlayHandle& overlay);
/// Taps the first button labelled `label`; false when there is none.
bool overlay_press(qim::vantrel_controller::VantrelController& c,
                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const std::string& label);

}  // namespace tavik::testing
