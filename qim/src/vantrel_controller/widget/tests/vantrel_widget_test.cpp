/*
 * Checks the answers a widget inherits when it overrides nothing optional, then the
 * byte-to-command mapping, the type ids and the conversion between logical pixels and window
 * units.
 */
#include "vantrel_controller/widget/vantrel_widget.h"

#include <gtest/gtest.h>

namespace qim::vantrel_widgets {
namespace {

// Implements just the pure virtual operations, so the answers tested below come from the base
// class. A new pure virtual there stops this class from being instantiated until it is added here.
class Bare final : public VantrelWidget {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("tests::Bare"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  void render(DisplayList&, const Rect&, const LayoutContext&) override {}
  std::string_view type_name() const override { return "tests::Bare"; }
};

TEST(VantrelWidget, DefaultsAnswerNothingAndRepaintOnAnyViewportChange) {
  Bare w;
  const LayoutContext ctx{800, 600, 1.0f};
  const Rect local{0, 0, 1, 1};
  EXPECT_EQ(w.content_rect(local, ctx), local);
  EXPECT_FALSE(w.height_for_width(100, ctx));
  EXPECT_FALSE(w.arrange_children(local, {}, ctx));
  EXPECT_FALSE(w.tap(0, 0, local, ctx));
  EXPECT_FALSE(w.is_focusable());
  EXPECT_EQ(w.pointer_hover(0, 0, local, ctx), CursorKind::Arrow);
  EXPECT_EQ(w.repaint_on_viewport_change(), ViewportChange::all());
  EXPECT_FALSE(w.relayout_on_viewport_change().any());
  EXPECT_EQ(w.reserved_tristate(), 2);
  EXPECT_TRUE(w.passes_scene_input());
}

TEST(WidgetTypes, TextCommandFromByteNamesOnlyTheFiveCommands) {
  struct Case {
    std::uint8_t byte;
    std::optional<TextCommand> want;
  };
  // 5 is the first byte past the last command and 255 the largest a byte holds, so both ends of
  // the rejected range are tried.
  const Case cases[] = {{0, TextCommand::Copy},      {1, TextCommand::Cut},
                        {2, TextCommand::Paste},     {3, TextCommand::SelectAll},
                        {4, TextCommand::ClearSelection}, {5, std::nullopt},
                        {255, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(text_command_from_byte(c.byte), c.want);
  }
}

TEST(VantrelWidget, TypeIdsDifferByPath) {
  // Being a static_assert, this also requires widget_type_id to stay usable in constant
  // expressions.
  static_assert(widget_type_id("a::X") == widget_type_id("a::X"));
  EXPECT_NE(widget_type_id("qim::vantrel_widgets::vantrel_label::VantrelLabel"),
            widget_type_id("qim::vantrel_widgets::vantrel_flex::VantrelRow"));
}

TEST(LayoutContext, ConvertsLogicalPixelsToUnits) {
  const LayoutContext ctx{800, 400, 2.0f};
  EXPECT_FLOAT_EQ(ctx.px_to_units_x(100), 0.5f);   // 100 × 2 / 800 × 2
  // The window is half as high as it is wide, so the same 100 px cover twice the units: 100 × 2 /
  // 400 × 2 = 1.
  EXPECT_FLOAT_EQ(ctx.px_to_units_y(100), 1.0f);
  // The way back: 0.5 / 2 × 800 / 2 = 100.
  EXPECT_FLOAT_EQ(ctx.units_to_px_x(0.5f), 100.0f);
  const LayoutContext empty{0, 0, 1.0f};
  EXPECT_FLOAT_EQ(empty.px_to_units_x(1), 2.0f);  // a zero dimension counts as 1
}

}  // namespace
}  // namespace qim::vantrel_widgets
