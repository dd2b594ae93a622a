#pragma once
// The frameless window's own frame: the outer box and two small corner pieces
// just below its lower edge. Its children keep their requested rectangles.

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_window_frame {

class VantrelWindowFrame final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_window_frame::VantrelWindowFrame";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  VantrelWindowFrame(WidgetDecoration style, Rgba fill) : style(style), fill(fill) {}

  WidgetDecoration style;
  Rgba fill;  // the box and its corner pieces

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Container; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
};

}  // namespace qim::vantrel_widgets::vantrel_window_frame
