/*
 * Answers frame preparation's questions from the live controller and keeps no scene of its own.
 * Several answers hinge on one test, whether the newest logged translation carries the
 * controller's current generation: if so, a scroll shows as transform changes on an unchanged
 * scene; otherwise the change list is empty and the controller's own generation is given.
 */
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"

#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_renderer {

ControllerSceneSource::ControllerSceneSource(vantrel_controller::VantrelController& controller,
                                             std::array<float, 3> background, RenderItemPayloads& payloads)
    : m_c(controller), m_background(background), m_payloads(payloads) {}

bool ControllerSceneSource::translations_only() const {
  // Every logged translation raised the generation by one; any other change
  // raises it too and leaves the log behind.
  return !m_c.translation_log.empty() && m_c.translation_log.back().generation == m_c.scene_generation;
}

bool ControllerSceneSource::layout_dirty() const { return m_c.layout_dirty; }

void ControllerSceneSource::ensure_layout() { vantrel_controller::controller_ensure_layout_if_dirty(m_c); }

bool ControllerSceneSource::full_rebuild_pending() const { return m_c.scene_dirty && !translations_only(); }

std::uint64_t ControllerSceneSource::scene_generation() const {
  // With logged generations 8, 9 and 10 and the controller at 10, this gives 7, the number a cache
  // made before the scrolls holds, so its items still match.
  return translations_only() ? m_c.translation_log.front().generation - 1 : m_c.scene_generation;
}

std::uint64_t ControllerSceneSource::transform_sequence() const { return m_c.scene_generation; }

std::array<float, 2> ControllerSceneSource::viewport() const { return {m_c.viewport.width, m_c.viewport.height}; }

float ControllerSceneSource::scale() const { return m_c.viewport.scale; }

std::span<const TransformChange> ControllerSceneSource::transform_changes() const {
  // The returned span points into this member, so it holds only until the next call.
  m_changes.clear();
  if (!translations_only()) return {};
  m_changes.reserve(m_c.translation_log.size());
  for (const auto& record : m_c.translation_log)
    m_changes.push_back(
        {{record.key.kind, {record.key.a, record.key.b, record.key.c}}, record.generation, record.delta});
  return m_changes;
}

PreparedItems ControllerSceneSource::build_items() {
  return m_payloads.items_of(vantrel_controller::controller_build_scene(m_c));
}

}  // namespace qim::vantrel_renderer
