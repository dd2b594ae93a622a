/*
 * Reads button labels and texts out of an overlay's widget trees and taps a button by its label,
 * walking the trees afresh on every call so that nothing is kept between calls.
 */
#include "testing/overlay_probe/overlay_probe.h"

#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace tavik::testing {

namespace vw = qim::vantrel_widgets;

std::vector<std::string> overlay_button_labels(qim::vantrel_controller::VantrelController& c,
                                               const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  std::vector<std::string> out;
  for (auto* b : overlay_widgets<vw::vantrel_button::VantrelButton>(c, overlay)) out.push_back(b->label);
  return out;
}

std::vector<std::string> overlay_texts(qim::vantrel_controller::VantrelController& c,
                                       const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  std::vector<std::string> out;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<qim::vantrel_controller::WidgetId> ids;
    qim::vantrel_controller::controller_collect_subtree(c, entry.root, ids);
    for (auto id : ids) {
      // Both types are tested in one walk so that texts and labels come out interleaved in tree
      // order; two `overlay_widgets` calls would put all of one type first.
      if (auto* t = qim::vantrel_controller::controller_widget_as<vw::vantrel_text::VantrelText>(c, id)) {
        out.push_back(t->text);
      } else if (auto* l = qim::vantrel_controller::controller_widget_as<vw::vantrel_label::VantrelLabel>(c, id)) {
        out.push_back(l->text);
      }
    }
  }
  return out;
}

bool overlay_press(qim::vantrel_controller::VantrelController& c,
                   const qim::vantrel_overlay::runtime::OverlayHandle& overlay, const std::string& label) {
  for (auto* b : overlay_widgets<vw::vantrel_button::VantrelButton>(c, overlay)) {
    // A matching button without a handler is passed over, so a later one with the same label can
    // still be tapped.
    if (b->label == label && b->on_tap) {
      b->on_tap({});
      // Stops here because the handler may change the dialogs and leave the collected pointers
      // stale.
      return true;
    }
  }
  return false;
}

}  // namespace tavik::testing
