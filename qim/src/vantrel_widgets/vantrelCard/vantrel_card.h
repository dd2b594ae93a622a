#pragma once
// A small container that frames content: a decorated box (shadow, fill,
// border, rounded corners) whose filling children take the area inside its
// padding; it can report its content's height to fit it.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_card {

class VantrelCard final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_card::VantrelCard";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  SurfaceStyle decoration;
  std::array<float, 4> radii{};  // logical px, one per corner (the trait names the clip query corner_radii)
  std::array<float, 4> padding{};       // logical px: left, right, top, bottom
  bool fit_content = false;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  bool is_layout_container() const override { return true; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::array<float, 4> corner_radii(const Rect& local, const LayoutContext& ctx) const override;
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& children,
                                                              const LayoutContext& ctx) override;
  std::optional<float> height_from_children(const std::vector<ChildLayout>& children, const LayoutContext& ctx) override;

  /// The area inside the padding (window units, relative to the card's centre).
  Rect content_area(const Rect& local, const LayoutContext& ctx) const;
};

}  // namespace qim::vantrel_widgets::vantrel_card
