#pragma once
// What caused layout and scene work in one controller and what it cost,
// accumulated while diagnostic metrics are on and reported at most once a
// second as one "controller activity" line.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace qim::vantrel_controller {

class VantrelController;

struct AllocPair {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
  void add(std::uint64_t amount_bytes) {
    ++count;
    bytes += amount_bytes;
  }
};

/// Why the whole scene was marked dirty.
enum class FullSceneReason : std::uint8_t {
  SurfaceRestored = 0, CaretBlinkFallback = 1, ThemeChanged = 2, UiDebugChanged = 3, ExternalRequest = 4,
};

struct ControllerActivity {
  std::map<std::uint8_t, std::uint64_t> full_scene_reasons;
  std::map<std::pair<std::string, std::uint32_t>, std::uint64_t> dirty_callers;
  std::map<std::string, std::uint64_t> dirty_widgets;
  std::map<std::pair<std::string, std::uint32_t>, std::uint64_t> layout_callers;
  std::map<std::string, std::uint64_t> layout_widgets;
  std::map<std::string, AllocPair> scene_input_widgets;
  std::map<std::uint8_t, AllocPair> scene_input_classes;

  /// Scenes built anew, and scenes made current by taking own drawings in place (paint_step.h).
  std::uint64_t scene_rebuilds = 0, scene_patches = 0, layout_rebuilds = 0, full_layout = 0, full_scene = 0,
                widget_scene = 0, animation_scene = 0, caret_blink_scene = 0, node_scene = 0, layout = 0,
                render_metrics_layout = 0, render_metrics_scene = 0, subtree_scene = 0, ancestor_subtree_scene = 0,
                scroll_scene = 0, scroll_layout = 0, cached_translate = 0, reposition = 0;

  AllocPair scene_input, flatten, subtree, cached_translate_bytes, traversal, cache_replace;

  std::chrono::steady_clock::time_point started{};

  /// True when nothing was counted since the record was created.
  bool idle() const;
};

/// Writes the activity line when it is due and resets the record (end of every scene build).
void controller_report_activity(VantrelController& controller);
/// The line for the current record, without the due checks.
std::string controller_activity_line(const VantrelController& controller);

}  // namespace qim::vantrel_controller
