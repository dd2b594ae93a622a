#pragma once
// A block of text inside an optional decorated box: titles, captions, values,
// badges. It can cut its text to characters or words, scroll text taller than
// its box, and call a callback when tapped. It measures its natural width and
// the height of its text wrapped at a width; a scrolling label takes its
// height from its layout properties or its parent.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelLabel/shown_text.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_widgets::vantrel_label {

class VantrelLabel final : public VantrelWidget {
 public:
  static constexpr std::string_view kTypeName = "qim::vantrel_widgets::vantrel_label::VantrelLabel";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  /// The part number of the text block inside the label's drawing.
  static constexpr std::uint64_t kTextPart = 1;

  /// A label in the theme's body size, line height and text colour, wrapping by words.
  explicit VantrelLabel(std::string text = {});

  Truncation truncation = Truncation::None;
  std::uint64_t truncation_count = 0;
  std::string text;
  float padding_left = 0.0f, padding_right = 0.0f, padding_top = 0.0f, padding_bottom = 0.0f;  // logical px
  std::function<void()> on_tap;
  SurfaceStyle decoration;  // fill, border and corner radii of the box (no fill by default)
  std::uint32_t text_colour = 0;
  float font_size = 14.0f, line_height = 20.0f;  // logical px
  float scroll_offset = 0.0f;      // physical px the text block is moved up
  float max_scroll_offset = 0.0f;  // physical px, computed at each render
  TextStyleBytes style{};          // copied into the text request; byte 0 is replaced by `alignment`
  std::optional<std::uint32_t> secondary_colour;  // override colour of every span
  bool ellipsis = false;
  bool scroll_lock = false;
  bool scrollable = false;  // the text may scroll when taller than the box
  std::uint8_t alignment = 0;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  /// An empty text says nothing, so it is left out. A label a tap acts on
  /// (a document's link) is a button a screen reader can press.
  AccessibleNode accessible() const override {
    if (text.empty()) return {};
    return {.role = on_tap ? AccessibleRole::PushButton : AccessibleRole::Label, .name = text};
  }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  bool wants_direct_wheel() const override { return can_scroll(); }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override { return scroll(delta, ctx); }
  bool scroll_by_drag(float delta, const LayoutContext& ctx) override { return scroll(delta, ctx); }
  std::optional<OwnShift> take_own_shift() override;
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;
  /// The padded height of the shown text wrapped at `width`; none when the label scrolls.
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;

  /// The text after truncation.
  std::string shown() const { return shown_text(text, truncation, truncation_count, ellipsis); }

 private:
  bool can_scroll() const;
  bool scroll(float delta, const LayoutContext& ctx);
  TextStyleBytes request_style() const;
  std::optional<OwnShift> m_pending_shift;
};

}  // namespace qim::vantrel_widgets::vantrel_label
