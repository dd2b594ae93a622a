/*
 * Builds input buttons and works out the texts they show. The constructor copies sizes and colours
 * from the theme once, and the builders then change a temporary and move it along the chain.
 * with_number may write to the binding the button holds at that moment, so with_binding has to
 * come before it for the page's own cell to receive the default. The text methods read the
 * bindings on each call and store nothing.
 */
#include "vantrel_overlay/input_button/vantrel_input_button.h"

#include <algorithm>
#include <ctime>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

// Accepts '#' and exactly six hex digits in either case; "#fff" or a value with two further digits
// is not a match.
bool is_hex_colour(std::string_view s) {
  if (s.size() != 7 || s[0] != '#') return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

CivilDate local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become January 2026.
  return CivilDate{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

}  // namespace

// `today` holds the function rather than a date, so the date is worked out when it is asked for
// and stays right in a dialog that is open past midnight.
VantrelInputButton::VantrelInputButton() : today(local_today) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const float f = std::max(t.input_text_size, 1.0f);
  font_size = f;
  // A line is at least as high as the text size, even if the theme's line height is smaller.
  line_height = std::max(t.line_height, f);
  decoration = WidgetDecoration::uniform(t.field_border, 1.0f, std::max(t.input_corner_radius, 0.0f));
  // The focus decoration's radius is 3 smaller than the field's and stops at zero: a radius of 8
  // gives 5, a radius of 2 gives 0.
  focus_decoration = WidgetDecoration::uniform(t.accent, 2.0f, std::max(t.input_corner_radius - 3.0f, 0.0f));
  fill = t.field_fill;
  hover_fill = t.field_hover_tint;
  pressed_fill = t.field_pressed_tint;
  value_colour = t.text_colour;
  placeholder_colour = t.text_secondary_colour;
  icon_colour = t.text_secondary_colour;
  indicator_colour = t.chevron_colour;
  editor = vantrel_text_input::VantrelTextInput().with_numeric_filter("-");
  // The button carries the border and the focus decoration itself, so the editor inside it gets
  // plain default ones.
  editor.border = WidgetDecoration{};
  editor.focused_border = WidgetDecoration{};
}

VantrelInputButton VantrelInputButton::localize() && {
  // Replaces the whole set of texts, as with_texts does, so the later of the two calls decides.
  texts = InputButtonTexts::for_ui_language();
  return std::move(*this);
}

VantrelInputButton VantrelInputButton::with_texts(InputButtonTexts chosen) && {
  texts = chosen;
  return std::move(*this);
}

VantrelInputButton VantrelInputButton::with_overlay(vantrel_overlay::runtime::OverlayHandle handle) && {
  overlay = std::move(handle);
  return std::move(*this);
}

VantrelInputButton VantrelInputButton::with_binding(std::shared_ptr<BoundTextCell> text,
                                                    std::shared_ptr<std::uint64_t> revision) && {
  // Text and revision are replaced together, since every write through this binding passes both.
  binding = FieldBinding{std::move(text), std::move(revision)};
  return std::move(*this);
}

VantrelInputButton VantrelInputButton::with_options(std::string_view title, std::vector<InputOption> list) && {
  kind = InputKind::Select;
  select_title = std::string(title);
  options = std::move(list);
  return std::move(*this);
}

VantrelInputButton VantrelInputButton::with_number(std::string_view label, std::int32_t min, std::int32_t max,
                                                   std::int32_t default_value, std::string_view unit) && {
  kind = InputKind::Number;
  number_label = std::string(label);
  number_min = min;
  number_max = max;
  number_default = default_value;
  number_unit = std::string(unit);
  // Only a blank binding is filled. Other text stays as it is, even when it is no number or lies
  // outside the bounds, because bound_number corrects it on reading. A default of 50 with bounds 1
  // and 10 is stored as "10".
  if (binding.text->read([](std::string_view s) { return is_blank(s); })) {
    const std::int32_t v = std::clamp(default_value, std::min(min, max), std::max(min, max));
    bound_text_set(*binding.text, *binding.revision, std::to_string(v));
  }
  return std::move(*this);
}

// Corrects the value only for the caller: "250" with bounds 0 and 100 reads as 100, while the
// binding keeps "250" until an edit is committed.
std::int32_t VantrelInputButton::bound_number() const {
  return clamped_number(binding.text->get(), number_min, number_max, number_default);
}

std::string VantrelInputButton::select_display_label(std::string_view value) const {
  for (const auto& o : options) {
    // The first match wins when several options share a value.
    if (o.value == value) return o.label;
  }
  return is_blank(value) ? placeholder : std::string(value);
}

std::pair<std::string, std::uint32_t> VantrelInputButton::display_text() const {
  const std::string text = binding.text->get();
  if (kind == InputKind::Colour) {
    const std::string label = colour_label.empty() ? std::string(texts.colour) : colour_label;
    // The label goes in front of the colour: a label "Accent" and the text "#ff0000" show as
    // "Accent (#ff0000)". Text that is no hex colour still shows behind colour_label; without that
    // label it is treated like plain text below.
    if (is_hex_colour(text)) return {label + " (" + text + ")", value_colour};
    if (!colour_label.empty()) {
      return {text.empty() ? colour_label : colour_label + " (" + text + ")", value_colour};
    }
  }
  if (kind == InputKind::Select) {
    std::string candidate = select_display_label(text);
    if (!is_blank(candidate)) return {std::move(candidate), value_colour};
    return {placeholder, placeholder_colour};
  }
  if (is_blank(text)) return {placeholder, placeholder_colour};
  return {text, value_colour};
}

std::string VantrelInputButton::number_caption() const {
  return is_blank(number_label) ? std::string(texts.value) : number_label;
}

std::string VantrelInputButton::caption() const {
  switch (kind) {
    case InputKind::DateTime:
    case InputKind::Date: return is_blank(date_label) ? std::string(texts.date_time) : date_label;
    // Telephone fields take their caption from date_label as well; only the text used when it is
    // blank differs.
    case InputKind::Telephone: return is_blank(date_label) ? std::string(texts.telephone) : date_label;
    case InputKind::Select: return is_blank(select_title) ? std::string(texts.select_option) : select_title;
    case InputKind::Number: return number_caption();
    case InputKind::Colour:
    case InputKind::Toggle: return {};
  }
  return {};
}

std::string VantrelInputButton::value_text() const {
  // While the linked flag is on, its text covers the value. The binding is not touched, so the
  // stored value shows again once the flag is off.
  if ((kind == InputKind::DateTime || kind == InputKind::Date || kind == InputKind::Telephone) && all_day_link &&
      *toggle.value) {
    return all_day_link->all_day_text;
  }
  const std::string text = binding.text->get();
  switch (kind) {
    case InputKind::Select: return select_display_label(text);
    case InputKind::Number: return std::to_string(bound_number());
    case InputKind::Date:
      if (is_blank(text)) return placeholder;
      // A readable date is shown in the locale's form; any other text is shown as stored instead
      // of being hidden.
      if (auto date = parse_iso_date(text)) return format_short_date(*date, texts.calendar.locale);
      return text;
    case InputKind::DateTime:
    case InputKind::Telephone: return is_blank(text) ? placeholder : text;
    case InputKind::Colour:
    case InputKind::Toggle: return display_text().first;
  }
  return text;
}

}  // namespace qim::vantrel_widgets::vantrel_input_button
