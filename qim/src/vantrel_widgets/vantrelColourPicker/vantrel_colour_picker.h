#pragma once
// The colour picker widget: a fixed palette, the recently chosen colours,
// the current colour with its hue, saturation and value, and a toggle between
// the palette and a free editor (a saturation/value square and hue,
// saturation and value bars). It draws a preview swatch with the hex code and
// the decimal components above the choosing area.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <memory>
#include <optional>

#include "vantrel_colour/hex_colour.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelColourPicker/picker_image_cache.h"
#include "vantrel_widgets/vantrelColourPicker/picker_layout.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {

using vantrel_colour::RgbBytes;

struct Hsv {
  float hue = 0.0f, saturation = 0.0f, value = 0.0f;
};

/// Hue in degrees 0..360, saturation and value 0..1.
Hsv hsv_from_bytes(const RgbBytes& rgb);
/// The bytes of a hue (degrees, any range), saturation and value (clamped to 0..1).
RgbBytes hsv_to_rgb(float hue, float saturation, float value);
/// "#RRGGBB" in upper-case digits.
std::string hex_text(const RgbBytes& rgb);
/// "RGB r, g, b" in decimal.
std::string component_text(const RgbBytes& rgb);

class VantrelColourPicker final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_colour_picker::vantrel_colour_picker::VantrelColourPicker";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);
  static constexpr std::size_t kRecentLimit = 4;

  /// The palette, styles and the default colour from the current theme.
  VantrelColourPicker();

  /// False (and no callback) when the colour is the current one.
  bool set_colour(const RgbBytes& rgb);
  /// Stores the triple and its bytes; answers whether the triple changed.
  /// `on_change` runs only when the bytes changed.
  bool set_hsv(float hue, float saturation, float value);
  /// Applies a pointer position to a region of `layout` (laid out for `shape`):
  /// the square and bars set hue, saturation or value, clamped, so a drag may
  /// leave its region; a swatch sets its colour. Answers whether anything changed.
  bool apply_position(PickerRegion region, float x, float y, const PickerShape& shape,
                      const ColourPickerLayout& layout);
  /// Moves the current colour to the front of the recent colours.
  void remember_colour();
  /// The owner's recent colours: duplicates dropped, at most four kept.
  void set_recent(const std::vector<RgbBytes>& colours);
  /// Sets the colour and its hue, saturation and value without telling anyone.
  void set_initial_colour(const RgbBytes& rgb);

  const RgbBytes& colour() const { return m_colour; }
  const Hsv& hsv() const { return m_hsv; }
  const std::vector<RgbBytes>& recent() const { return m_recent; }
  std::optional<PickerRegion> drag_region() const { return m_drag_region; }
  /// The layout input for a size in logical px.
  PickerShape shape(float width, float height) const;

  // ---- widget ----
  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  std::optional<float> intrinsic_width(const LayoutContext& ctx) override;
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool tap(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  CursorKind pointer_hover(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_leave() override;

  /// Labelled "Any colour"; its toggled flag mirrors the mode.
  vantrel_button::VantrelButton toggle;
  std::vector<RgbBytes> palette;
  SurfaceStyle panel_style;
  WidgetDecoration preview_style, selection_style, swatch_style;
  std::uint32_t text_colour = 0;
  std::function<void(const std::string&, const RgbBytes&)> on_change;
  /// Set: the hex code shows an edit icon and a tap on it calls this.
  std::function<void(const std::string&)> on_hex_tap;
  ColourPickerMode mode = ColourPickerMode::Palette;
  bool show_toggle = false;
  bool self_sizing = false;

 private:
  struct Local {
    float x = 0.0f, y = 0.0f;  // logical px from the top-left corner
    PickerShape shape;
    ColourPickerLayout layout;
  };
  Local locate(float x, float y, const Rect& local, const LayoutContext& ctx) const;
  bool in_hex_box(const Local& at) const;
  /// The toggle's rectangle relative to the widget's centre, when shown.
  std::optional<Rect> toggle_rect(const Local& at, const Rect& local, const LayoutContext& ctx) const;
  void notify_change();
  void paint_editor(DisplayList& out, const ColourPickerLayout& layout, const Rect& local, const LayoutContext& ctx);
  void paint_swatches(DisplayList& out, const std::vector<RgbBytes>& colours, const std::vector<PickerBox>& boxes,
                      const Rect& local, const LayoutContext& ctx) const;
  PickerImageCaches m_images;
  std::optional<PickerRegion> m_drag_region;
  bool m_toggle_pressing = false;  // the press began on the toggle
  bool m_redraw = false;
  std::vector<RgbBytes> m_recent;
  RgbBytes m_colour{};
  Hsv m_hsv;
  bool m_in_change = false;
};

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
