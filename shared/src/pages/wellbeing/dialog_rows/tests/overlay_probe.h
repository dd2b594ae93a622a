#pragma once
// Test helpers for the wellbeing dialogs: frames of the overlay runtime on
// a headless controller, and the widgets of a kind in every open overlay.

#include <memory>
#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::wellbeing::testing {

struct OverlayProbe {
  std::unique_ptr<qim::vantrel_controller::VantrelController> c = qim::vantrel_controller::controller_new({1000, 800, 1});
  qim::vantrel_overlay::runtime::OverlayHandle overlay = qim::vantrel_overlay::runtime::overlay_runtime_new();

  ~OverlayProbe() { qim::vantrel_overlay::runtime::overlay_runtime_release(overlay); }

  /// Two frames: one that runs the bodies' hooks, one that applies what they queued.
  void frame() {
    qim::vantrel_overlay::runtime::overlay_build_frame(overlay, *c);
    qim::vantrel_overlay::runtime::overlay_build_frame(overlay, *c);
  }
  std::size_t open_count() const { return overlay.runtime->entries.size(); }

  template <class W>
  std::vector<W*> widgets() {
    std::vector<W*> out;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<qim::vantrel_controller::WidgetId> ids;
      qim::vantrel_controller::controller_collect_subtree(*c, entry.root, ids);
      for (auto id : ids) {
        if (auto* w = qim::vantrel_controller::controller_widget_as<W>(*c, id)) out.push_back(w);
      }
    }
    return out;
  }

  bool shows_text(const std::string& text) {
    for (auto* t : widgets<qim::vantrel_widgets::vantrel_text::VantrelText>()) {
      if (t->text == text) return true;
    }
    return false;
  }
  /// A dialog title (or other label) reads `text`.
  bool shows_label(const std::string& text) {
    for (auto* l : widgets<qim::vantrel_widgets::vantrel_label::VantrelLabel>()) {
      if (l->text == text) return true;
    }
    return false;
  }
};

}  // namespace qim_app_shared::pages::wellbeing::testing
