#pragma once
// Layers children over each other: each visible child is placed on its own by
// an anchor on a three-by-three grid, with margins and a sizing rule. Handles
// no input; a debug mode outlines the placed rectangles.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_stack {

/// Sizing codes a slot carries. Code 14 (never given a meaning) and any
/// unknown code fill the available box, like code 0.
enum class StackSizing : std::uint32_t {
  Fill = 0, Natural = 1, Fixed = 2, FixedWidth = 3, FixedHeight = 4, Cover = 5, Contain = 6,
  RatioFromHeight = 7, RatioFromWidth = 8, Fill2 = 9, Natural2 = 10, Fixed2 = 11, RatioFromHeight2 = 12,
  RatioFromWidth2 = 13, PhysicalWidth = 15,
};

/// Anchors 0..8: top-left, top-centre, top-right, middle-left, centre, ...
enum class StackAnchor : std::uint8_t {
  TopLeft = 0, TopCentre, TopRight, MiddleLeft, Centre, MiddleRight, BottomLeft, BottomCentre, BottomRight,
};

struct StackSlot {
  std::optional<std::string> key;    // matches the child carrying the same key
  std::optional<std::uint32_t> sizing;  // a keyed slot without sizing is ignored
  float value_a = 0.0f;  // width (logical px) or width-to-height ratio, by the rule
  float value_b = 0.0f;  // height (logical px), or physical width for code 15
  float margin_left = 0.0f, margin_right = 0.0f, margin_top = 0.0f, margin_bottom = 0.0f;  // logical px
  StackAnchor anchor = StackAnchor::Centre;
};

enum class StackDebug : std::uint8_t { Off = 0, Outlines = 1, OutlinesOverFill = 2 };

class VantrelStack final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "VantrelStack";
  static constexpr WidgetTypeId kTypeId = widget_type_id("qim::vantrel_widgets::vantrel_stack::VantrelStack");

  VantrelStack() = default;
  explicit VantrelStack(std::vector<StackSlot> slots, std::vector<std::optional<std::string>> child_keys = {})
      : slots(std::move(slots)), child_keys(std::move(child_keys)) {}
  /// The overlay's stack: full-size at the centre, then inset 18, 18, 12, 12.
  static VantrelStack overlay();

  std::vector<StackSlot> slots;
  std::vector<std::optional<std::string>> child_keys;
  std::vector<ChildPlacement> last_placements;
  StackDebug debug = StackDebug::Off;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool is_layout_container() const override { return true; }
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  ViewportChange repaint_on_viewport_change() const override {
    return debug == StackDebug::Off ? ViewportChange{} : ViewportChange::all();
  }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;

  /// The rule that places child `index`.
  StackSlot slot_for(std::size_t index) const;
};

}  // namespace qim::vantrel_widgets::vantrel_stack
