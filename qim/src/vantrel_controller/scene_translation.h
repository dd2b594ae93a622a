#pragma once
// Moving content instead of redrawing it: a widget that only changed position,
// or the children of a scrolled container, are translated in every retained
// scene that holds them.

#include <array>
#include <unordered_set>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_controller {

using FragmentKeySet = std::unordered_set<std::uint64_t>;

/// Moves a widget's subtree, its scenes and its fragments in every ancestor's scene.
void visual_scene_translate_subtree(VantrelController& c, WidgetId id, std::array<float, 2> delta);

/// One child of a parent and how far it moves.
struct ChildMove {
  WidgetId child = 0;
  std::array<float, 2> delta{};
};
/// Moves several children of one parent as `visual_scene_translate_subtree`
/// would one by one, in a single pass over each ancestor's scene: the cost
/// grows with the scenes' size, not with their size times the moved children.
void visual_scene_translate_children(VantrelController& c, WidgetId parent, const std::vector<ChildMove>& moves);
/// The layout half: arranged rectangles, on_arranged and the subtree's own scene offsets.
FragmentKeySet controller_translate_subtree_layout(VantrelController& c, WidgetId id, std::array<float, 2> delta);
/// Moves the children of a scrolled widget; true when something moved.
bool controller_scroll_translate(VantrelController& c, WidgetId id, const vantrel_widgets::ContentShift& shift);
/// Appends to the translation log the renderer reads.
void controller_log_translation(VantrelController& c, const TranslationKey& key, std::array<float, 2> delta);

}  // namespace qim::vantrel_controller
