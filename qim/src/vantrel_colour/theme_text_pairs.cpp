/*
 * Lists which text colour meets which fill in a theme, as data that a contrast check can walk. The
 * fills are gathered once under their field names, then each text colour adds its group of pairs
 * to a PairList, the calendar's coming last. Packed text colours are decoded to linear light while
 * fills are taken as they stand, so the two sides of a pair are comparable. A colour added to the
 * theme is covered only once it is named here.
 */
#include "vantrel_colour/theme_text_pairs.h"

#include "vantrel_icon/linear_colour.h"

namespace qim::vantrel_colour {
namespace {

using vantrel_theme::Rgb;
using vantrel_theme::Theme;

// Sets alpha to 1, so a translucent fill is listed by its own colour and not by what would show
// through it.
Rgba opaque(const Rgb& c) { return {c[0], c[1], c[2], 1.0f}; }
Rgba opaque(const Rgba& c) { return {c[0], c[1], c[2], 1.0f}; }

Rgba linear(vantrel_theme::PackedColour packed) { return opaque(vantrel_icon::colour_unpack_linear(packed)); }

// The role is a view that ends up in the returned list, so its text must outlive that list; string
// literals do.
struct Fill {
  std::string_view role;
  Rgba colour;
};

class PairList {
 public:
  // Makes one entry per fill: three fills give three entries that share the text colour, its role
  // and the size.
  void add(std::string_view text_role, const Rgba& text, std::initializer_list<Fill> fills,
           TextSize size = TextSize::Body) {
    for (const Fill& f : fills) m_pairs.push_back({text_role, f.role, text, f.colour, size});
  }
  // Moves the entries out, so it is meant to be called once, after the last add.
  std::vector<TextOnFill> take() { return std::move(m_pairs); }

 private:
  std::vector<TextOnFill> m_pairs;
};

// The calendar colours the views draw text on, by their place in the record:
// the widget background (1), the time grid's hour band (2), the header (3),
// the month's day cells (5 to 8: weekday, other month, weekend, today) and
// the selected day (9).
void add_calendar(PairList& out, const Theme& t) {
  const auto& m = t.calendar_colours;
  // An override is already an Rgba and is used as it stands; only the packed fallback needs
  // decoding.
  const Rgba text = t.calendar_text_override.value_or(linear(t.text_colour));
  out.add("calendar text", text,
          {{"calendar_colours[1]", opaque(m[1])},
           {"calendar_colours[2]", opaque(m[2])},
           {"calendar_colours[3]", opaque(m[3])},
           {"calendar_colours[5]", opaque(m[5])},
           {"calendar_colours[6]", opaque(m[6])},
           {"calendar_colours[7]", opaque(m[7])},
           {"calendar_colours[8]", opaque(m[8])},
           {"calendar_colours[9]", opaque(m[9])},
           {"calendar_background", opaque(t.calendar_background)}});
  // Hour labels, a day's "+N more" and "No events".
  out.add("text_secondary_colour", linear(t.text_secondary_colour),
          {{"calendar_colours[1]", opaque(m[1])},
           {"calendar_colours[2]", opaque(m[2])},
           {"calendar_colours[5]", opaque(m[5])},
           {"calendar_colours[6]", opaque(m[6])},
           {"calendar_colours[7]", opaque(m[7])}});
}

}  // namespace

// Any size other than Body falls to the 3:1 limit, including one added to the enum later.
float minimum_contrast(TextSize size) { return size == TextSize::Body ? kBodyTextContrast : kLargeTextContrast; }

std::vector<TextOnFill> theme_text_pairs(const Theme& t) {
  PairList out;
  const Fill background{"background", opaque(t.background)}, window{"window_background", opaque(t.window_background)},
      surface{"surface_fill", opaque(t.surface_fill)}, menu{"menu_fill", opaque(t.menu_fill)},
      field{"field_fill", opaque(t.field_fill)}, control{"control_fill", opaque(t.control_fill)},
      active{"control_fill_active", opaque(t.control_fill_active)}, dialog{"dialog_fill", opaque(t.dialog_fill)},
      frame{"dialog_frame_fill", opaque(t.dialog_frame_fill)}, header{"dialog_header_fill", opaque(t.dialog_header_fill)},
      highlight{"highlight_fill", opaque(t.highlight_fill)}, muted{"muted_fill", opaque(t.muted_fill)};

  out.add("text_colour", linear(t.text_colour),
          {background, window, surface, menu, field, control, active, frame, highlight, muted});
  out.add("text_secondary_colour", linear(t.text_secondary_colour),
          {background, window, surface, menu, field, control, frame});
  out.add("emphasis_text_colour", linear(t.emphasis_text_colour), {background, surface, control, active});
  out.add("on_accent_text_colour", linear(t.on_accent_text_colour), {{"accent", opaque(t.accent)}});
  // The chevron counts as an icon, so a ratio of 3.5 is enough here although it would fail for
  // body text.
  out.add("chevron_colour", linear(t.chevron_colour), {field, dialog, header}, TextSize::LargeOrIcon);

  out.add("dialog_text_colour", linear(t.dialog_text_colour), {dialog, header, frame});
  out.add("dialog_secondary_text_colour", linear(t.dialog_secondary_text_colour), {dialog, header, frame});
  out.add("dialog_emphasis_text_colour", linear(t.dialog_emphasis_text_colour), {dialog, header});
  out.add("dialog_selected_text_colour", linear(t.dialog_selected_text_colour),
          {{"dialog_selected_fill", opaque(t.dialog_selected_fill)}});

  const Fill danger{"danger_fill", opaque(t.danger_fill)}, danger_active{"danger_fill_active", opaque(t.danger_fill_active)};
  out.add("danger_text_colour", linear(t.danger_text_colour), {danger, danger_active});
  out.add("danger_emphasis_text_colour", linear(t.danger_emphasis_text_colour), {danger, danger_active});

  // Without a page override these three pairs are left out, giving 52 entries in all instead of
  // 55.
  if (t.page_text_override) out.add("page_text_override", opaque(*t.page_text_override), {background, window, surface});
  add_calendar(out, t);
  return out.take();
}

}  // namespace qim::vantrel_colour
