#pragma once
// Moves its children along one axis by a scroll offset. An inset-aware view
// keeps room for a covered bottom area (an on-screen keyboard) and scrolls a
// focused field above it.

#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_scroll_view {

enum class ScrollAlignment : std::uint8_t { Start = 0, Centre, End };

class VantrelScrollView final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_scroll_view::VantrelScrollView";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::optional<float> saved_offset;  // the offset before an inset began

  AccessibleNode accessible() const override { return {.role = AccessibleRole::ScrollPane}; }
  float padding_left = 0.0f, padding_right = 0.0f;  // logical px, horizontal views
  float padding_top = 0.0f, padding_bottom = 0.0f;  // logical px, vertical views
  float offset = 0.0f;      // window units
  float max_offset = 0.0f;  // computed at each arrangement
  float inset = 0.0f;       // logical px, kept only when inset-aware
  bool vertical = true;
  bool inset_aware = false;
  /// Cut what is scrolled out of the view, for taps as for drawing (with its
  /// layout's clip_children): a view inside a frame (a dialog's body) must
  /// not reach over what stands around it.
  bool clip = false;
  ScrollAlignment alignment = ScrollAlignment::Start;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  bool is_layout_container() const override { return true; }
  bool clips_children() const override { return clip; }
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  ViewportChange repaint_on_viewport_change() const override { return {}; }
  bool translates_children() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext&) override { return scroll(delta); }
  bool scroll_by_drag(float delta, const LayoutContext&) override { return scroll(delta); }
  std::optional<ContentShift> take_children_shift() override;
  bool set_inset(float value) override;
  bool reveal_rect(const Rect& target, const Rect& own, const LayoutContext& ctx) override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;

 private:
  bool scroll(float delta);
  std::optional<ContentShift> m_pending_shift;
};

}  // namespace qim::vantrel_widgets::vantrel_scroll_view
