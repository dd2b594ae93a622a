#pragma once
// The window's controller as frame preparation reads it. A scroll that the
// controller applied by translating retained content is reported as
// transform changes on an unchanged scene, so the renderer moves what it
// already holds instead of taking a new item list.

#include <array>
#include <vector>

#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_renderer/scene_prepare/render_items.h"

namespace qim::vantrel_controller {
class VantrelController;
}

namespace qim::vantrel_renderer {

class ControllerSceneSource final : public SceneSource {
 public:
  /// `payloads` outlives the source: it carries shared payloads from frame to frame.
  ControllerSceneSource(vantrel_controller::VantrelController& controller, std::array<float, 3> background,
                        RenderItemPayloads& payloads);

  bool layout_dirty() const override;
  void ensure_layout() override;
  /// Pending scene work beyond the logged translations.
  bool full_rebuild_pending() const override;
  /// The controller's generation before its current run of translations.
  std::uint64_t scene_generation() const override;
  /// Raised by every change, translations included.
  std::uint64_t transform_sequence() const override;
  std::array<float, 2> viewport() const override;
  float scale() const override;
  std::span<const TransformChange> transform_changes() const override;
  PreparedItems build_items() override;
  std::array<float, 3> background_colour() const override { return m_background; }

 private:
  /// True when the latest changes are all translations in the controller's log.
  bool translations_only() const;

  vantrel_controller::VantrelController& m_c;
  std::array<float, 3> m_background;
  RenderItemPayloads& m_payloads;
  mutable std::vector<TransformChange> m_changes;
};

}  // namespace qim::vantrel_renderer
