#pragma once
// The bar across the top of a page: a themed surface with a divider line on
// one edge and a centred title. The buttons and the search field on it are
// separate widgets placed over it; the bar itself reacts to no taps but
// swallows the wheel so the page below does not scroll.

#include <optional>
#include <string>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_app_bar {

enum class DividerEdge : std::uint8_t { Top = 0, Bottom = 1 };

class VantrelAppBar final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_app_bar::VantrelAppBar";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  std::string title;  // nothing is drawn when it is empty or only white space
  std::optional<ShadowStyle> shadow;
  DividerEdge divider_edge = DividerEdge::Bottom;

  /// The surface the bar paints for the current theme (fill, divider and shadow).
  SurfaceStyle surface() const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool absorbs_wheel() const override { return true; }
};

}  // namespace qim::vantrel_widgets::vantrel_app_bar
