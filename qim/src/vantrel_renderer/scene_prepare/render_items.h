#pragma once
// The renderer's view of the controller's visual scene: one render item per
// scene batch, sharing the batch's payloads where their layouts agree.

#include <memory>

#include "vantrel_renderer/render_item.h"

namespace qim::vantrel_controller {
struct VisualScene;
struct SceneBatch;
}  // namespace qim::vantrel_controller

namespace qim::vantrel_renderer {

/// One item per batch, in the scene's order.
PreparedItems render_items_from_visual_scene(const vantrel_controller::VisualScene& scene);
RenderItem render_item_from_batch(const vantrel_controller::SceneBatch& batch);

}  // namespace qim::vantrel_renderer
