/*
 * Holds the picker's colour state and converts between bytes, hue, saturation and value, and text.
 * The colour is kept twice, as bytes and as a triple, because many triples round to the same bytes
 * and some bytes carry no hue. Positions from a layout end in set_hsv or set_colour, which update
 * both forms before notify_change runs the callback. The recent list changes just through
 * remember_colour and set_recent, so picking a colour does not reorder it. Sizing is passed on to
 * the layout functions with a shape built from the current state.
 */
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/fatal.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

// Tolerance for treating a float as zero or two channels as equal, so grey is recognised before
// anything is divided by its chroma.
constexpr float kEpsilon = 1.1920929e-7f;

constexpr const char* kPalette[] = {
    "#0D3B66", "#0B4F8C", "#1C6BA0", "#1E5AA8", "#2A4D9B", "#5AA9E6", "#0B6E4F", "#0F7A5A", "#1B7F4C", "#2F6B3B",
    "#1E6642", "#72B978", "#8B1E2D", "#9B2226", "#A61B2B", "#B02A37", "#8F2D2D", "#E0757D", "#5B2A86", "#6A2C91",
    "#6F2DA8", "#583D72", "#4F2D7F", "#AF79D6", "#B85C00", "#C25E00", "#CC6600", "#D2691E", "#8C4A12", "#EAA564",
    "#9C7300", "#AE7C00", "#C08900", "#D9A404", "#E7BF34", "#F0D768", "#6F4E37", "#7B4B2A", "#6E3B1F", "#5C4033",
    "#5D4037", "#4A2C2A", "#9A7A61", "#2F343B", "#3E444D", "#4D5561", "#616B77", "#788390", "#929EAB"};

// Used if the same colour given as text in the constructor does not parse.
constexpr RgbBytes kDefaultColour{0x1F, 0x7A, 0x8C};

}  // namespace

Hsv hsv_from_bytes(const RgbBytes& rgb) {
  const float r = rgb[0] / 255.0f, g = rgb[1] / 255.0f, b = rgb[2] / 255.0f;
  const float max = std::max({r, g, b}), min = std::min({r, g, b}), c = max - min;
  float hue = 0.0f;
  if (c > kEpsilon) {
    // Adding 6 before the remainder keeps hues just below red positive: for 255, 0, 128 it is
    // -0.502 + 6 = 5.498, or 329.88 degrees. If channels tie for the maximum, red is taken before
    // green and green before blue.
    if (std::fabs(max - r) <= kEpsilon) hue = 60.0f * std::fmod((g - b) / c + 6.0f, 6.0f);
    else if (std::fabs(max - g) <= kEpsilon) hue = 60.0f * ((b - r) / c + 2.0f);
    else hue = 60.0f * ((r - g) / c + 4.0f);
  }
  hue = std::fmod(hue, 360.0f);
  if (hue < 0.0f) hue += 360.0f;
  // Black has a maximum of 0, so its saturation is set to 0 instead of dividing by it.
  return Hsv{hue, std::min(max > kEpsilon ? c / max : 0.0f, 1.0f), std::min(max, 1.0f)};
}

// Takes hues of any finite size by wrapping them, and clamps saturation and value to 0 to 1.
RgbBytes hsv_to_rgb(float hue, float saturation, float value) {
  const float s = std::clamp(saturation, 0.0f, 1.0f), v = std::clamp(value, 0.0f, 1.0f);
  const auto byte = [](float x) { return static_cast<std::uint8_t>(std::clamp(std::round(x * 255.0f), 0.0f, 255.0f)); };
  if (s <= kEpsilon) return {byte(v), byte(v), byte(v)};
  float h = std::fmod(hue, 360.0f);
  if (h < 0.0f) h += 360.0f;
  h /= 60.0f;
  // The whole part picks one of six 60 degree sectors and f is the way through it. Hue 200 at full
  // saturation and value gives 3.33: sector 3, f 0.33, p 0 and q 0.67, so the bytes are 0, 170,
  // 255.
  const float i = std::floor(h), f = h - i;
  const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  switch (static_cast<int>(i)) {
    case 0: return {byte(v), byte(t), byte(p)};
    case 1: return {byte(q), byte(v), byte(p)};
    case 2: return {byte(p), byte(v), byte(t)};
    case 3: return {byte(p), byte(q), byte(v)};
    case 4: return {byte(t), byte(p), byte(v)};
    default: return {byte(v), byte(p), byte(q)};
  }
}

std::string hex_text(const RgbBytes& rgb) {
  // Exactly the hash, six digits and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
  return buf;
}

std::string component_text(const RgbBytes& rgb) {
  return "RGB " + std::to_string(rgb[0]) + ", " + std::to_string(rgb[1]) + ", " + std::to_string(rgb[2]);
}

VantrelColourPicker::VantrelColourPicker() : toggle("Any colour") {
  // The styles below are copied from the theme as it is at construction. They do not follow it
  // later.
  const vantrel_theme::Theme t = vantrel_theme::theme();
  toggle.icon = vantrel_icon::icon_catalog_find("palette");
  // Without the icon the button falls back to showing its label.
  toggle.icon_only = toggle.icon != nullptr;
  toggle.icon_size = {22.0f, 22.0f};
  for (const char* hex : kPalette)
    if (auto c = vantrel_colour::parse_hex_colour(hex)) palette.push_back(*c);
  const float radius = std::max(t.surface_radius, 0.0f);
  panel_style.fill = t.surface_fill;
  panel_style.decoration = WidgetDecoration::uniform(t.surface_border, 1.0f, radius);
  selection_style = WidgetDecoration::uniform(t.accent, 2.0f, std::max(t.surface_radius - 2.0f, 0.0f));
  swatch_style = WidgetDecoration::uniform(t.surface_border, 1.0f, radius);
  preview_style = WidgetDecoration::uniform(t.surface_border, 1.0f, std::max(t.corner_radius, 0.0f));
  text_colour = t.text_colour;
  // Written straight to the fields, so building a picker reports no change.
  m_colour = vantrel_colour::parse_hex_colour("#1F7A8C").value_or(kDefaultColour);
  m_hsv = hsv_from_bytes(m_colour);
}

// Runs after the new colour is stored, so a callback that reads the picker sees the new state.
// Setting the colour it already has from inside the callback is harmless, because the setters
// return before they get here.
void VantrelColourPicker::notify_change() {
  if (!on_change) return;
  // A callback that sets the colour again would recurse without end.
  if (m_in_change) fatal("colour picker change callback re-entered");
  m_in_change = true;
  on_change(hex_text(m_colour), m_colour);
  m_in_change = false;
}

bool VantrelColourPicker::set_colour(const RgbBytes& rgb) {
  if (rgb == m_colour) return false;
  m_colour = rgb;
  // The triple is replaced as well, so a hue chosen earlier is lost when the new colour is grey or
  // black.
  m_hsv = hsv_from_bytes(rgb);
  notify_change();
  return true;
}

// Returns whether the triple changed, but calls back only if the bytes did. At saturation 0, for
// example, a new hue returns true and reports nothing.
bool VantrelColourPicker::set_hsv(float hue, float saturation, float value) {
  const RgbBytes rgb = hsv_to_rgb(hue, saturation, value);
  const bool changed = hue != m_hsv.hue || saturation != m_hsv.saturation || value != m_hsv.value;
  // Stored as given rather than recomputed from the bytes. With the value at 0 the bytes are black
  // and would yield hue 0, so recomputing would lose the hue when the value is raised again.
  m_hsv = Hsv{hue, saturation, value};
  if (rgb == m_colour) return changed;
  m_colour = rgb;
  notify_change();
  return changed;
}

bool VantrelColourPicker::apply_position(PickerRegion region, float x, float y, const PickerShape& shape,
                                         const ColourPickerLayout& layout) {
  const auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  // The floor of 1 on the length avoids dividing by zero when a box has collapsed.
  const auto along = [](float v, float start, float length) { return (v - start) / std::max(length, 1.0f); };
  // set_hsv stores hues unwrapped, so the stored one is brought back into one turn before it is
  // passed on.
  float hue = std::fmod(m_hsv.hue, 360.0f);
  if (hue < 0.0f) hue += 360.0f;
  const float sat = unit(m_hsv.saturation), val = unit(m_hsv.value);
  switch (region) {
    case PickerRegion::Square: {
      const PickerBox& sq = layout.main;
      // Screen y grows downwards, so it is inverted to put full value at the top.
      return set_hsv(hue, unit(along(x, sq.x, sq.width)), unit(1.0f - along(y, sq.y, sq.height)));
    }
    case PickerRegion::Hue: {
      const PickerBox& bar = layout.bars[0];
      // The limit of 359.999 keeps the bottom of the bar from wrapping to 0, which would throw the
      // marker back to the top.
      return set_hsv(std::fmod(std::clamp(along(y, bar.y, bar.height) * 360.0f, 0.0f, 359.999f), 360.0f), sat, val);
    }
    case PickerRegion::Saturation: {
      const PickerBox& bar = layout.bars[1];
      return set_hsv(hue, unit(1.0f - along(y, bar.y, bar.height)), val);
    }
    case PickerRegion::Value: {
      const PickerBox& bar = layout.bars[2];
      return set_hsv(hue, sat, unit(1.0f - along(y, bar.y, bar.height)));
    }
    case PickerRegion::Palette:
    case PickerRegion::Recent: {
      const bool recent = region == PickerRegion::Recent;
      const std::vector<RgbBytes>& colours = recent ? m_recent : palette;
      const std::vector<PickerBox> boxes = colour_swatch_boxes(shape, layout, recent);
      // Box i belongs to colour i. The second bound matters when the shape was built while the
      // list was longer.
      for (std::size_t i = 0; i < boxes.size() && i < colours.size(); ++i) {
        // The reference points into the list, but set_colour has finished reading it before the
        // callback runs, so the callback may remember the colour and shift the entries.
        if (boxes[i].contains(x, y)) return set_colour(colours[i]);
      }
      return false;
    }
  }
  return false;
}

void VantrelColourPicker::remember_colour() {
  // Removing the old entry first keeps the list distinct and turns a repeat into a move to the
  // front. Cutting at the limit then drops the oldest.
  std::erase(m_recent, m_colour);
  m_recent.insert(m_recent.begin(), m_colour);
  if (m_recent.size() > kRecentLimit) m_recent.resize(kRecentLimit);
}

// Keeps the given order, the first of any duplicates, and no more than the limit. Duplicates do
// not count towards it.
void VantrelColourPicker::set_recent(const std::vector<RgbBytes>& colours) {
  m_recent.clear();
  for (const RgbBytes& c : colours) {
    if (m_recent.size() == kRecentLimit) break;
    if (std::find(m_recent.begin(), m_recent.end(), c) == m_recent.end()) m_recent.push_back(c);
  }
}

// Unlike set_colour it never calls on_change, so loading a starting colour is not reported as an
// edit.
void VantrelColourPicker::set_initial_colour(const RgbBytes& rgb) {
  m_colour = rgb;
  m_hsv = hsv_from_bytes(rgb);
}

// The list sizes are a snapshot. After the palette or the recent list changes, a new shape is
// needed for the swatch boxes to match.
PickerShape VantrelColourPicker::shape(float width, float height) const {
  return PickerShape{width,
                     height,
                     mode,
                     show_toggle,
                     self_sizing,
                     static_cast<std::uint32_t>(palette.size()),
                     static_cast<std::uint32_t>(m_recent.size())};
}

std::optional<float> VantrelColourPicker::height_for_width(float width, const LayoutContext&) {
  if (!self_sizing) return std::nullopt;
  // The height in the shape is a placeholder of 0, as it is the result being worked out.
  return colour_picker_height_for_width(shape(width, 0.0f), width);
}

std::optional<float> VantrelColourPicker::intrinsic_width(const LayoutContext&) {
  if (!self_sizing) return std::nullopt;
  return colour_picker_preferred_width(mode, static_cast<std::uint32_t>(palette.size()),
                                       static_cast<std::uint32_t>(m_recent.size()));
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
