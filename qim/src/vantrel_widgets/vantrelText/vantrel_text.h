#pragma once
// A block of text with padding, wrapping, alignment and an ellipsis mode. Other
// widgets paint their texts through `render` too.

#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_text {

enum class TextOverflow : std::uint8_t { Visible = 0, Ellipsis = 3 };

class VantrelText final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_text::VantrelText";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// A text in the theme's body size, line height and text colour.
  explicit VantrelText(std::string text = {});

  std::string text;
  float padding_x = 0.0f, padding_y = 0.0f;  // logical px; negative counts as 0
  float font_size = 14.0f, line_height = 20.0f;  // logical px
  std::uint32_t colour = 0;  // packed, red lowest
  TextStyleBytes style{};   // passed to the text service; alignment and wrap bytes are set from the fields below
  std::optional<std::uint32_t> override_colour;  // given to every span when present
  bool fit_width = false;  // a single-line box shrinks to the text's width
  bool wrap = false;       // wraps at the content width
  TextOverflow overflow = TextOverflow::Visible;
  bool emphasis = false;
  std::uint8_t alignment = 0;  // 1 or 4 right, 2 centre, else left

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  /// An empty text says nothing, so it is left out.
  AccessibleNode accessible() const override {
    if (text.empty()) return {};
    return {.role = AccessibleRole::Label, .name = text};
  }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;

  /// The bytes the text service receives.
  TextStyleBytes request_style() const;
  /// The text as drawn into `local` (cut with "..." when it must be).
  std::string shown_text(const Rect& local, const LayoutContext& ctx) const;
};

}  // namespace qim::vantrel_widgets::vantrel_text
