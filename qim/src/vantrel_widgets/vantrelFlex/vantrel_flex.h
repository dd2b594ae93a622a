/*
 * Adapts the flex functions to the widget interface: a shared base holds the layout and answers
 * the placement and height hooks, and the row and column types add their axis, identity and child
 * widths. Their constructors set the axis before the base stores the layout, so a caller's
 * `vertical` flag has no effect. A spacer stands apart from that base, as it has no children to
 * lay out.
 */
#pragma once
// Rows, columns and spacers: the plain layout widgets pages and dialogs are
// composed from. None handles input; sizes, flex factors and visibility are
// the children's layout properties.

#include "vantrel_widgets/vantrelFlex/flex_layout.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_flex {

/// What rows and columns share; the concrete type fixes the axis and identity.
class FlexWidget : public VantrelWidget {
 public:
  explicit FlexWidget(FlexLayout layout) : layout(layout) {}

  // Public and changeable after construction. Code that assigns a new layout must keep `vertical`
  // in line with the type, since the axis is only forced in the constructors and the shared hooks
  // follow this flag.
  FlexLayout layout;

  WidgetClass widget_class() const override { return WidgetClass::Container; }
  // Draws nothing by default; a container with a surface, such as VantrelBox, overrides it.
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  bool is_layout_container() const override { return true; }
  // Paddings, spacing and limits are in logical px but placements in window units, so a new
  // viewport size changes the result even when the children stay the same.
  ViewportChange relayout_on_viewport_change() const override { return {false, true, true}; }
  ViewportChange repaint_on_viewport_change() const override { return {}; }
  bool translates_children() const override { return true; }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<float> height_from_children(const std::vector<ChildLayout>& children, const LayoutContext& ctx) override;
};

class VantrelColumn final : public FlexWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_flex::VantrelColumn";
  // Computed from the full type name at compile time, so renaming the string changes the id as
  // well.
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  explicit VantrelColumn(FlexLayout layout = {}) : FlexWidget(with_axis(layout)) {}

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  std::optional<std::vector<std::optional<float>>> child_widths(float width, const std::vector<ChildLayout>& children,
                                                                const LayoutContext& ctx) override;

 private:
  // Static because it runs before the base is constructed. It works on a copy, so the caller's
  // layout stays as it was.
  static FlexLayout with_axis(FlexLayout l) {
    l.vertical = true;
    return l;
  }
};

class VantrelRow final : public FlexWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_flex::VantrelRow";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  // FlexLayout is vertical by default, so even a row built without arguments needs with_axis to
  // turn it.
  explicit VantrelRow(FlexLayout layout = {}) : FlexWidget(with_axis(layout)) {}

  WidgetTypeId type_id() const override { return kTypeId; }
  std::string_view type_name() const override { return kTypeName; }
  std::optional<std::vector<std::optional<float>>> child_widths(float width, const std::vector<ChildLayout>& children,
                                                                const LayoutContext& ctx) override;

 private:
  static FlexLayout with_axis(FlexLayout l) {
    l.vertical = false;
    return l;
  }
};

/// An empty widget that only takes space, usually through its flex factor.
class VantrelSpacer final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_flex::VantrelSpacer";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  // With nothing to draw, a spacer matters only through its record: requested rectangle, limits
  // and flex factor. With an empty rectangle, no minimum and no flex it takes up no length, though
  // its parent still puts spacing around it.
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  ViewportChange repaint_on_viewport_change() const override { return {}; }
};

}  // namespace qim::vantrel_widgets::vantrel_flex
