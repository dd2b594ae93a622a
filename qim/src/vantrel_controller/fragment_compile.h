#pragma once
// Compiling a widget's display list into its widget scene: one node per list
// and nested layer, one keyed draw fragment per list that draws anything.
// Keys are digests of (controller, widget, position), so an unchanged widget
// re-rendered yields the same keys in the same order.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "vantrel_controller/retained_scene.h"
#include "vantrel_controller/display_list/display_list.h"

namespace qim::vantrel_controller {

class VantrelController;

struct FragmentKeySource {
  bool retained = false;
  std::uint64_t layer_identity = 0;
  std::uint64_t instance = 0;
  std::uint64_t widget = 0;
  std::uint64_t version = 0;
  std::uint64_t layer_version = 0;
  std::uint32_t counter = 0;  // saturates
  /// Identities of the retained layers already placed by this compile.
  std::vector<std::uint64_t> placed_retained;
};

struct CompileContext {
  vantrel_widgets::Rect node_rect;
  std::array<float, 2> origin{};
  ClipRecord clip, outer_clip, inner_clip;
  std::int32_t z = 0;
  std::uint8_t clip_mode = 0;
  bool isolate = false;
  std::optional<std::size_t> parent;
  TranslationKey key;
};

/// The stable key of the next fragment of a compile.
std::uint64_t next_fragment_key(FragmentKeySource& source);
/// Re-renders and recompiles a widget's own scene when it is dirty.
void controller_refresh_widget_scene(VantrelController& c, std::uint64_t id);
/// Compiles a display list (consumed) into `target`.
void compile_display_list(VantrelController& c, std::uint64_t widget, std::string_view type_name,
                          std::uint8_t widget_class, vantrel_widgets::DisplayList&& list, const CompileContext& ctx,
                          FragmentKeySource& keys, RetainedScene& target);

}  // namespace qim::vantrel_controller
