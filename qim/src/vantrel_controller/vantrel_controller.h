#pragma once
// The widget table of one window: every mounted widget with its layout
// properties, retained scenes and dirty flags, the tree that links them, and the
// per-window state that layout, scene building and input dispatch share.
// Widgets are owned here and reached from outside only through WidgetIds;
// every operation skips an id that is no longer mounted.
//
// The operations live beside this header, one file per concern:
// controller_table.h (mounting), invalidation.h, layout.h, geometry.h,
// scene_build.h, scene_translation.h, focus.h, pointer.h, scrolling.h,
// viewport.h, timing.h.

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <unordered_map>
#include <vector>

#include "vantrel_controller/activity.h"
#include "vantrel_controller/retained_scene.h"
#include "vantrel_controller/subtree_composition.h"
#include "vantrel_controller/visual_scene.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_controller {

using vantrel_widgets::CursorKind;
using vantrel_widgets::Instant;
using vantrel_widgets::PointerButton;
using vantrel_widgets::Rect;
using vantrel_widgets::VantrelWidget;
using vantrel_widgets::WidgetId;
/// Window size in physical pixels and the scale factor; the same record widgets receive.
using Viewport = vantrel_widgets::LayoutContext;
/// Where a change was asked for; a diagnostics key only.
using CallerLocation = std::source_location;

inline constexpr const char* kLogTarget = "qim::vantrel_controller";
/// Components at or below this magnitude count as zero.
inline constexpr float kEpsilon = 1.1920929e-7f;

struct LayoutProps {
  std::optional<float> min_width, min_height, max_width, max_height;  // logical px
  std::int32_t z = 0;       // among siblings: ascending, later on top
  float flex = 0.0f;
  std::uint8_t clip_children = 0;
  /// Below 2: never a pointer target itself; 2: a target that stops routing;
  /// 3 and above: a target that stops routing only when it handles the event.
  std::uint8_t hit_mode = 3;

  /// NaN flex never compares equal, so such props always count as changed.
  bool same_as(const LayoutProps& other) const;
};

struct MountedWidget {
  std::optional<WidgetId> parent;
  RetainedScene widget_scene;
  RetainedScene subtree_scene;
  SubtreeComposition composition;  // where each child's part of subtree_scene lies
  std::vector<WidgetId> children;  // drawing order
  std::optional<Instant> next_deadline;
  std::unique_ptr<VantrelWidget> widget;
  WidgetId id = 0;
  Rect assigned_rect;
  Rect arranged_rect;
  std::array<float, 2> own_translation{};
  std::array<float, 2> content_offset{};
  std::uint64_t scene_version = 0;
  LayoutProps layout_props;
  float opacity = 1.0f;
  bool focusable = false;
  bool focusable_in_subtree = false;
  bool tracks_position = false;      // asked once at mount
  bool tracks_in_subtree = false;    // this widget or a descendant tracks its position
  bool own_part = false;             // mounted for its parent's own_parts()
  bool visible = true;
  bool layout_visible = true;
  bool in_view = true;  // as its parent placed it last (ChildPlacement::in_view)
  bool needs_layout = true;
  bool subtree_needs_layout = true;
  bool widget_scene_dirty = true;
  bool subtree_scene_dirty = true;

  Rect local_rect() const { return arranged_rect.local(); }
};

enum class GestureState : std::uint8_t { Pending = 0, Dragging = 1, None = 2 };

struct ScrollGesture {
  WidgetId target = 0;
  std::array<float, 2> start{};
  std::array<float, 2> last{};
  GestureState state = GestureState::None;
};

/// One scroll translation, read by the renderer to move what it already holds.
struct TranslationRecord {
  TranslationKey key;
  std::uint64_t generation = 0;
  std::array<float, 2> delta{};
};

inline constexpr std::size_t kTranslationLogCapacity = 256;

/// A compiled retained layer kept between renders of its widget.
struct RetainedLayerEntry {
  RetainedScene scene;
  std::uint64_t version = 0;
  float width = 0.0f, height = 0.0f, scale = 0.0f;
};

struct LayerCacheKey {
  WidgetId widget = 0;
  std::uint64_t identity = 0;
  auto operator<=>(const LayerCacheKey&) const = default;
};

/// What became of a root scene's fragment in the frame's scene, when it became no batch.
inline constexpr std::int64_t kFragmentCulled = -1;  // its clip leaves nothing of it
inline constexpr std::int64_t kFragmentEmpty = -2;   // it draws nothing

/// Result of every scroll operation.
struct ScrollOutcome {
  bool moved = false;
  bool stopped = false;
  bool direct_wheel = false;  // the moved widget's wants_direct_wheel after the move
  bool result_hint = false;   // its scroll_result_hint after the move
  bool operator==(const ScrollOutcome&) const = default;
};

/// What tells a control apart across a rebuild of the window's views (a
/// new theme), where every widget is made anew: its kind and its name.
struct FocusMark {
  vantrel_widgets::AccessibleRole role = vantrel_widgets::AccessibleRole::None;
  std::string name;
  bool operator==(const FocusMark&) const = default;
};

class VantrelController {
 public:
  explicit VantrelController(Viewport viewport);
  VantrelController(const VantrelController&) = delete;
  VantrelController& operator=(const VantrelController&) = delete;
  ~VantrelController();

  std::optional<WidgetId> focused;
  /// Roots of the window's own frame (its title bar): Tab reaches them after
  /// the page, its bars and drawers, as a browser's toolbar follows the page.
  std::vector<WidgetId> frame_roots;
  /// The widgets the focus left for another root (a dialog, a drawer), the
  /// latest last: when the focus is gone with what it went to, it returns
  /// to the latest of them still shown.
  std::vector<WidgetId> focus_openers;
  std::optional<WidgetId> last_scrolled;
  std::optional<WidgetId> captured;
  std::optional<WidgetId> pressed;
  std::optional<vantrel_widgets::PointerButton> press_button;  // none: no button held
  std::optional<WidgetId> hovered;
  std::deque<TranslationRecord> translation_log;
  std::vector<WidgetId> roots;
  std::vector<MountedWidget> entries;  // mount order
  VisualScene scene;
  ControllerActivity activity;
  ScrollGesture scroll_gesture;
  std::map<LayerCacheKey, RetainedLayerEntry> layer_cache;
  std::unordered_map<WidgetId, std::size_t> index;
  std::uint64_t instance = 0;
  std::uint64_t next_id = 1;
  std::uint64_t scene_generation = 1;
  Viewport viewport;
  float inset = 0.0f;
  /// Roots ordered below it take no keys, text or wheel turns (input_floor.h).
  std::optional<std::int32_t> input_floor;
  /// What the last settling of the focus saw (controller_settle_focus): the
  /// floor then, and the widget focused then.
  std::optional<std::int32_t> settled_floor;
  std::optional<WidgetId> settled_focus;
  /// The focus of the views this controller's replaced, latest first, for
  /// the settling to find again once they are built; and how many more
  /// settlings look for them.
  std::vector<FocusMark> focus_marks;
  int focus_mark_tries = 0;
  bool layout_dirty = true;
  bool scene_dirty = true;
  bool wheel_scroll = false;
  bool capture_caught_fling = false;
  bool window_focused = true;
  bool ui_debug = false;
  /// Widgets whose own drawings were all that changed since the scene was
  /// built, and the generation the last of them left (paint_step.h).
  std::vector<WidgetId> paint_steps;
  std::uint64_t paint_step_generation = 0;
  /// The generation the scene was last made current at.
  std::uint64_t built_generation = 0;
  /// For each root the scene drew: the batch each fragment of its subtree
  /// scene became (an index into scene.batches), or kFragmentCulled or kFragmentEmpty.
  std::vector<std::pair<WidgetId, std::vector<std::int64_t>>> root_batches;
  /// Batches the scene builds made anew, and batches a step gave its new drawing in place.
  std::uint64_t batches_flattened = 0;
  std::uint64_t batches_patched = 0;
  /// Counting for the activity line; taken from QIM_ENABLE_METRICS at creation.
  bool metrics = false;
  /// The monotonic clock; tests install their own.
  std::function<Instant()> clock;
};

/// Creates the controller of one window; each gets the next process-wide instance number.
std::unique_ptr<VantrelController> controller_new(Viewport viewport);
/// The entry of a mounted widget, or null.
MountedWidget* controller_entry(VantrelController& c, WidgetId id);
const MountedWidget* controller_entry(const VantrelController& c, WidgetId id);
/// The widget object of a mounted id, or null.
VantrelWidget* controller_widget(VantrelController& c, WidgetId id);
/// The window's physical size and scale, for converting logical lengths.
inline const Viewport& controller_viewport(const VantrelController& c) { return c.viewport; }
/// Whether QIM_ENABLE_METRICS switches diagnostics on; read once per process.
bool controller_metrics_enabled();
/// The switch's reading of one value: "1", "on", "yes" and "true" switch it on.
bool metrics_switch_on(const char* value);

}  // namespace qim::vantrel_controller
