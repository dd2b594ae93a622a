#pragma once
// The UI-debug overlay: an outline around every visible widget and a label
// with its short type name and id, drawn above everything else, cut around the
// regions of widgets that do not paint into the scene.

#include <array>
#include <cstdint>
#include <vector>

#include "vantrel_controller/visual_scene.h"
#include "vantrel_controller/display_list/rect.h"

namespace qim::vantrel_controller {

class VantrelController;

/// Switches the overlay; a change redraws the whole scene.
void controller_set_ui_debug(VantrelController& c, bool on);
/// Builds the overlay batch and pushes it last (nothing when nothing is drawn).
void ui_debug_push_overlay(VantrelController& c, VisualScene& scene);
/// The overlay batch's fragment key for a controller instance.
std::uint64_t ui_debug_overlay_key(std::uint64_t instance);
/// Appends the pieces of `strip` that no exclusion rectangle covers, as quads and box records.
void ui_debug_add_strip(Mesh& mesh, std::vector<BoxPrimitive>& rects, const vantrel_widgets::Rect& strip,
                        float viewport_width, float viewport_height, const std::array<float, 4>& colour,
                        const std::vector<vantrel_widgets::Rect>& exclusions);
/// The pieces of `piece` outside `cut`, in left, right, above, below order.
std::vector<vantrel_widgets::Rect> rect_difference(const vantrel_widgets::Rect& piece, const vantrel_widgets::Rect& cut);

}  // namespace qim::vantrel_controller
