/*
 * Declares a container whose only data of its own is a colour: painting reads it, while layout
 * depends on the children and the rectangle alone.
 */
#pragma once
// Fills its rectangle with a background colour and stretches its flexible
// children over itself; other children keep their rectangles.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_page {

class VantrelPage final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_page::VantrelPage";
  // Derived from the name string, so editing kTypeName changes the id as well.
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  // The default argument is evaluated at each construction, so a page keeps the theme colour of
  // that moment.
  explicit VantrelPage(vantrel_theme::Rgb background = vantrel_theme::theme().window_background)
      : background(background) {}

  // Public and read at each render; a new value shows at the next paint.
  vantrel_theme::Rgb background;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  ViewportChange repaint_on_viewport_change() const override { return {true, false, false}; }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
};

}  // namespace qim::vantrel_widgets::vantrel_page
