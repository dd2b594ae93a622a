#pragma once
// The colour picker's state: a fixed palette, the recently chosen colours,
// the current colour with its hue, saturation and value, and the "Any colour"
// button that opens the free editor. Drawing and pointer handling belong to
// the picker overlay, which reads this state.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vantrel_colour/hex_colour.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelColourPicker/picker_layout.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"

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

class VantrelColourPicker {
 public:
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
  void remember_recent_colour();

  const RgbBytes& colour() const { return m_colour; }
  const Hsv& hsv() const { return m_hsv; }
  const std::vector<RgbBytes>& recent() const { return m_recent; }

  vantrel_button::VantrelButton any_colour_button;
  std::vector<RgbBytes> palette;
  SurfaceStyle panel_style;
  WidgetDecoration selection_style, swatch_style, recent_style;
  std::uint32_t text_colour = 0;
  std::function<void(const std::string&, const RgbBytes&)> on_change;
  std::function<void(const std::string&)> on_confirm;
  bool editor_open = false;

 private:
  void notify_change();
  std::vector<RgbBytes> m_recent;
  RgbBytes m_colour{};
  Hsv m_hsv;
  bool m_in_change = false;
};

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
