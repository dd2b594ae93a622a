/*
 * Turns fractional wheel positions into a date-time value and draws them. Drags, taps, scroll
 * steps, keys and settling springs write a wheel's position and then call recompute, which reads
 * the value back off the wheels and is where on_change is called. set_value goes the other way,
 * from value to positions, and reports nothing. A release can hand the wheel to a spring, which
 * later frames evaluate from the clock through advance_animation or render. Drawing and hit
 * testing both take their columns from wheel_columns, so the two must keep sharing it to agree.
 */
#include "vantrel_widgets/vantrelDateTimePicker/vantrel_date_time_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vantrel_icon/linear_colour.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets::vantrel_date_time_picker {
namespace {

// Positions count items, so the epsilon is 0.03 of a row and the rest speed 0.7 rows per second.
// The inset is in logical px and comes off both the top and the bottom.
constexpr float kSettleEpsilon = 0.03f, kRestVelocity = 0.7f, kVerticalInset = 10.0f;
constexpr int kFadeBands = 14;
constexpr float kFadeDepthRows = 1.6f;

// Compares field by field, so a field added to the style has to be added here too; otherwise
// set_style takes a change of that field alone for no change and drops it.
bool style_eq(const SurfaceStyle& a, const SurfaceStyle& b) {
  const auto& sa = a.shadow;
  const auto& sb = b.shadow;
  return a.fill == b.fill && decoration_eq(a.decoration, b.decoration) && sa.kind == sb.kind &&
         sa.radius == sb.radius && sa.colour == sb.colour && sa.opacity == sb.opacity && sa.blur == sb.blur &&
         sa.spread == sb.spread && sa.offset == sb.offset && sa.side_weights == sb.side_weights;
}

// The width is a minimum: 5 gives "05" and 120 gives "120". Sixteen bytes hold any 32-bit number
// with its sign and terminator.
std::string two_digits(std::int32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Never negative: a frame time earlier than the start reads as zero, so the spring's decaying
// terms are not run backwards, where they would grow.
float seconds_since(Instant start, Instant now) {
  return std::max(std::chrono::duration<float>(now - start).count(), 0.0f);
}

}  // namespace

// Takes a copy of the theme as it is now; the picker calls this in its constructor, so a later
// theme change arrives only through its style. The band is made opaque whatever the theme's alpha,
// and sizes not set here keep their defaults from the struct.
DateTimePickerStyle DateTimePickerStyle::from_theme() {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  DateTimePickerStyle s;
  s.surface = surface_style_from_theme();
  s.surface.fill = t.surface_fill;
  s.band.fill = Rgba{t.highlight_fill[0], t.highlight_fill[1], t.highlight_fill[2], 1.0f};
  s.band.decoration.corner_radii.fill(std::max(t.corner_radius, 0.0f));
  s.near_colour = vantrel_theme::pack_rgba(0x22, 0x2A, 0x36);
  s.far_colour = vantrel_theme::pack_rgba(0x70, 0x7A, 0x85);
  s.selected_colour = vantrel_theme::pack_rgba(0x22, 0x2A, 0x36);
  s.divider = t.divider;
  s.fade = t.surface_fill;
  return s;
}

bool DateTimePickerStyle::operator==(const DateTimePickerStyle& o) const {
  return style_eq(surface, o.surface) && style_eq(band, o.band) && near_colour == o.near_colour &&
         far_colour == o.far_colour && selected_colour == o.selected_colour && font_size == o.font_size &&
         line_height == o.line_height && row_height == o.row_height && column_gap == o.column_gap &&
         visible_rows == o.visible_rows && divider == o.divider && fade == o.fade;
}

float horizontal_inset(float w) { return w <= 180.0f ? 4.0f : w <= 260.0f ? 6.0f : w <= 360.0f ? 8.0f : 10.0f; }

// Narrow pickers give up the style's gap first. With an inset width of 188 px, two wheels get 4 px
// and three get 3 px; a single wheel has no neighbour, so its result has no visible effect.
float column_gap(std::size_t wheels, float inset_width, float style_gap) {
  if (wheels == 2) return inset_width <= 170.0f ? 3.0f : inset_width <= 240.0f ? 4.0f : style_gap;
  if (wheels >= 3) return inset_width <= 210.0f ? 3.0f : inset_width <= 270.0f ? 4.0f : style_gap;
  return style_gap;
}

VantrelDateTimePicker::VantrelDateTimePicker(DateTimePickerMode m)
    : style(DateTimePickerStyle::from_theme()), texts(calendar_localization::kEnglishCalendarTexts), mode(m) {
  // The order matters: the wheels must exist before sync_positions can place them, and the value
  // must be normalised before it is turned into positions. Setting m_reported last keeps the first
  // recompute from reporting the starting value.
  for (WheelKind kind : mode_wheels(mode)) m_wheels.push_back(Wheel{kind});
  m_value = normalise(DateTimeValue{2026, 6, 20, 12, 0}, mode, limits());
  sync_positions();
  m_reported = m_value;
}

// A different value stops the springs and drops a drag in progress, since both would pull the
// wheels back to the old one. An equal value leaves them running. Recording the value in
// m_reported is what keeps a later recompute from announcing it to on_change.
void VantrelDateTimePicker::set_value(DateTimeValue value) {
  value = normalise(value, mode, limits());
  if (value != m_value) {
    m_value = value;
    for (auto& w : m_wheels) w.settle.reset();
    m_drag.reset();
  }
  sync_positions();
  m_reported = m_value;
  m_redraw = true;
}

bool VantrelDateTimePicker::set_style(const DateTimePickerStyle& next) {
  if (style == next) return false;
  style = next;
  m_redraw = true;
  return true;
}

std::int32_t VantrelDateTimePicker::wheel_items(std::size_t wheel) const {
  return vantrel_date_time_picker::wheel_count(m_wheels[wheel].kind, m_value, limits());
}

// Also takes the value's day as the chosen day and notes where the day wheel was put, so that
// recompute does not mistake this placement for a move by the user.
void VantrelDateTimePicker::sync_positions() {
  for (auto& w : m_wheels) {
    w.position = vantrel_date_time_picker::wheel_position(w.kind, m_value, limits());
    if (w.kind == WheelKind::Day) m_day_position = w.position;
  }
  m_chosen_day = m_value.day;
}

// Wrapping wheels are left unbounded, so their position may be negative or beyond the item count.
// The others stay between 0 and count - 1, with the count read from the current m_value.
float VantrelDateTimePicker::clamp_position(const Wheel& w, float position) const {
  if (wraps(w)) return position;
  const auto count = vantrel_date_time_picker::wheel_count(w.kind, m_value, limits());
  return std::clamp(position, 0.0f, static_cast<float>(std::max(count - 1, 0)));
}

// Call after any change of a wheel's position. Example for a day wheel beside a month wheel: from
// 31 January to February the value keeps the 28th, the day wheel is put at 27 and m_day_position
// follows it, while m_chosen_day stays 31. On reaching March the day wheel has not moved since, so
// 31 is used again and the wheel returns to 30.
void VantrelDateTimePicker::recompute() {
  DateTimeValue next = m_value;
  // Month and year first, so the day wheel is read against the month it will belong to.
  for (const auto& w : m_wheels) {
    if (w.kind == WheelKind::Day) continue;
    next = apply_item(next, w.kind, wheel_item(w.position, vantrel_date_time_picker::wheel_count(w.kind, next, limits()), wraps(w)), limits());
  }
  for (const auto& w : m_wheels) {
    if (w.kind != WheelKind::Day) continue;
    // Only the user's own move of the day wheel changes the chosen day;
    // a month too short for it shows its last day meanwhile.
    if (std::abs(w.position - m_day_position) > kSettleEpsilon) m_chosen_day = round_item(std::max(w.position, 0.0f)) + 1;
    next.day = m_chosen_day;
  }
  next = normalise(next, mode, limits());
  m_redraw = true;
  // A wheel can move without reaching another item; the redraw is already requested, but there is
  // nothing to report.
  if (m_reported && next == *m_reported) return;
  m_value = next;
  m_reported = next;
  // A day wheel the user does not hold shows the day the value kept.
  for (std::size_t i = 0; i < m_wheels.size(); ++i) {
    auto& w = m_wheels[i];
    if (w.kind != WheelKind::Day) continue;
    const bool dragged = m_drag && m_drag->wheel == i;
    // A held or settling day wheel is left alone, since its position belongs to the pointer or the
    // spring; moving it here would make it jump.
    if (!dragged && !w.settle && std::abs(w.position - static_cast<float>(m_value.day - 1)) > 0.5f) {
      w.position = static_cast<float>(m_value.day - 1);
    }
    m_day_position = w.position;
  }
  m_changed = true;
  // Called last, when the value, wheels and flags agree. The handler receives a reference to
  // m_value itself, so if it calls set_value its argument changes with it.
  if (on_change && *on_change) (*on_change)(m_value, mode);
}

void VantrelDateTimePicker::start_settle(std::size_t wheel, float velocity, float target) {
  auto& w = m_wheels[wheel];
  w.settle = WheelSettle::from(w.position, velocity, target, clock());
}

// Positions are worked out from the time since each spring started, not added up per frame, so
// calling this from both advance_animation and render does not move a wheel twice as far.
bool VantrelDateTimePicker::step_animations(Instant now) {
  bool moved = false;
  for (auto& w : m_wheels) {
    if (!w.settle) continue;
    const float t = seconds_since(w.settle->start, now);
    const float x = w.settle->position_at(t), v = w.settle->velocity_at(t);
    const float target = w.settle->target;
    bool done;
    // A wrapping wheel has no ends to run into. The others also finish once the spring passes the
    // first or last item by more than the epsilon, instead of pressing against the end until it
    // slows.
    if (wraps(w)) {
      w.position = x;
      done = std::abs(x - target) <= kSettleEpsilon || std::abs(v) <= kRestVelocity;
    } else {
      const float last = static_cast<float>(vantrel_date_time_picker::wheel_count(w.kind, m_value, limits()) - 1);
      w.position = clamp_position(w, x);
      done = x < -kSettleEpsilon || x > last + kSettleEpsilon || std::abs(x - target) <= kSettleEpsilon ||
             std::abs(v) <= kRestVelocity;
    }
    if (done) {
      w.position = clamp_position(w, target);
      w.settle.reset();
    }
    moved = true;
  }
  // Once for all wheels, after finished springs are cleared: two wheels moving in one frame give
  // at most one report, and a day wheel that has just come to rest can be corrected by recompute.
  if (moved) recompute();
  if (!m_drag && !no_wrap) {
    for (auto& w : m_wheels) {
      if (w.settle || !wraps(w)) continue;
      const float count = static_cast<float>(vantrel_date_time_picker::wheel_count(w.kind, m_value, limits()));
      // Keeps a wheel that is turned round and round from losing float precision. With 12 items,
      // 25 becomes 1 and -25 becomes 11, which show the same item. Wheels with a spring are
      // skipped, and a drag holds this off, because the spring's target and the drag's press
      // position refer to the unreduced number.
      if (std::abs(w.position) > 2.0f * count) {
        w.position = std::fmod(w.position, count);
        if (w.position < 0.0f) w.position += count;
      }
    }
  }
  return moved;
}

bool VantrelDateTimePicker::is_animating() const {
  return interactive && (m_drag || std::any_of(m_wheels.begin(), m_wheels.end(), [](const Wheel& w) { return w.settle.has_value(); }));
}

void VantrelDateTimePicker::advance_animation(Instant now, const LayoutContext&) {
  if (interactive && step_animations(now)) m_redraw = true;
}

std::optional<Instant> VantrelDateTimePicker::next_deadline() const {
  // The current time as deadline asks for the next frame at once, for as long as a wheel is held
  // or settling.
  if (is_animating()) return clock();
  return std::nullopt;
}

// Rects are given by their centre, hence x + w / 2. At 300 px with three wheels and the default
// gap, the inset is 8, leaving 284; two gaps of 8 leave 268 px to share out by weight. The weights
// are indexed by wheel, so the mode must supply one for each.
std::vector<Rect> VantrelDateTimePicker::wheel_columns(const Rect& local, const LayoutContext& ctx) const {
  std::vector<Rect> columns;
  if (m_wheels.empty()) return columns;
  const float width_px = ctx.units_to_px_x(local.width);
  const float inset = horizontal_inset(width_px);
  const float inner_px = std::max(width_px - 2.0f * inset, 0.0f);
  const float gap = column_gap(m_wheels.size(), inner_px, style.column_gap);
  const auto weights = mode_weights(mode);
  float total = 0.0f;
  for (float w : weights) total += w;
  const float share_px = std::max(inner_px - gap * static_cast<float>(m_wheels.size() - 1), 0.0f);
  const float height = std::max(local.height - 2.0f * ctx.px_to_units_y(kVerticalInset), 0.0f);
  float x = local.min_x() + ctx.px_to_units_x(inset);
  for (std::size_t i = 0; i < m_wheels.size(); ++i) {
    const float w = ctx.px_to_units_x(share_px * weights[i] / total);
    columns.push_back(Rect{x + w * 0.5f, local.y, w, height});
    x += w + ctx.px_to_units_x(gap);
  }
  return columns;
}

// Items count from zero while the texts do not: day item 0 reads "01", year item 0 is min_year,
// and hour item 0 of the 12-hour wheel reads "12". With an effective step of 15, minute item 3
// reads "45".
std::string VantrelDateTimePicker::item_text(std::size_t wheel, std::int32_t item) const {
  switch (m_wheels[wheel].kind) {
    case WheelKind::Day: return two_digits(item + 1);
    case WheelKind::Month: return std::string(texts.short_month_names[static_cast<std::size_t>(std::clamp(item, 0, 11))]);
    case WheelKind::Year: return std::to_string(item + min_year);
    case WheelKind::Hour24: return two_digits(item);
    case WheelKind::Hour12: return two_digits(item == 0 ? 12 : item);
    case WheelKind::Minute: return two_digits(item * effective_step(minute_step));
    case WheelKind::AmPm: return std::string(item == 1 ? texts.pm : texts.am);
  }
  return {};
}

std::vector<std::string> VantrelDateTimePicker::centre_texts() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < m_wheels.size(); ++i) {
    const auto& w = m_wheels[i];
    out.push_back(item_text(i, wheel_item(w.position, wheel_items(i), wraps(w))));
  }
  return out;
}

void VantrelDateTimePicker::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  m_ctx = ctx;
  // Brings the wheels up to the present before anything is drawn; this can change the value, so
  // on_change may run during render.
  if (interactive) step_animations(clock());
  paint_surface_style(out, local, ctx, style.surface);
  const auto columns = wheel_columns(local, ctx);
  if (columns.empty()) return;
  const float inset_x = ctx.px_to_units_x(horizontal_inset(ctx.units_to_px_x(local.width)));
  const Rect inner{local.x, local.y, std::max(local.width - 2.0f * inset_x, 0.0f), columns[0].height};
  const float row = ctx.px_to_units_y(style.row_height);
  paint_surface_style(out, Rect{inner.x, inner.y, inner.width, row}, ctx, style.band);
  for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
    const float mid = (columns[i].max_x() + columns[i + 1].min_x()) * 0.5f;
    paint_plain_box(out, Rect{mid, inner.y, ctx.px_to_units_x(1.0f), inner.height}, style.divider);
  }
  const float inner_px = ctx.units_to_px_y(inner.height);
  // Rows to draw on each side of the centre, enough for the style's count and for a taller box.
  // Five visible rows in 160 px of 32 px rows give 3; at position 19 the loop below then runs from
  // 16 to 22.
  const float r = static_cast<float>(std::max(style.visible_rows / 2 + 1,
                                              static_cast<int>(std::floor(inner_px / (2.0f * style.row_height))) + 1));
  // Rows and fades are drawn around the inset area's centre and clipped to it.
  DisplayList rows;
  const float font_px = text_px(style.font_size, ctx.scale);
  const float line_px = std::max(text_px(style.line_height, ctx.scale), font_px);
  for (std::size_t i = 0; i < m_wheels.size(); ++i) {
    const auto& w = m_wheels[i];
    const std::int32_t count = wheel_items(i);
    const int first = static_cast<int>(std::ceil(w.position - r - 0.65f));
    const int last = static_cast<int>(std::floor(w.position + r + 0.65f));
    for (int k = first; k <= last; ++k) {
      const float d = std::abs(static_cast<float>(k) - w.position);
      std::int32_t item = k;
      if (wraps(w)) {
        // The remainder keeps the sign of k in C++, so row -1 of a 60-item wheel gives -1 and
        // needs the count added to become 59.
        item %= count;
        if (item < 0) item += count;
      } else if (k < 0 || k >= count) {
        continue;
      }
      std::uint32_t colour;
      if (d < 0.5f) {
        colour = style.selected_colour;
      } else {
        // Opacity falls with distance from the centre but not below 0.18. With r = 3, a row 1 away
        // gets 0.71, a row 2 away 0.39, and a row 3 away would get 0.13 and is raised to 0.18.
        const float f = std::clamp(1.0f - d / (r + 0.5f), 0.0f, 1.0f);
        colour = d <= 1.35f ? packed_with_alpha(style.near_colour, std::max(f, 0.18f))
                            : packed_with_alpha(style.far_colour, std::max(0.9f * f, 0.18f));
      }
      if (!interactive) colour = packed_with_alpha(colour, 0.6f);
      // Units grow upwards, so the minus sign puts later items below the centre.
      const float y = -(static_cast<float>(k) - w.position) * row;
      std::array<std::uint8_t, 6> bytes{};
      bytes[kAlignByte] = 2;
      bytes[2] = d < 0.5f ? 2 : 0;
      paint_text_layout(rows, text_run(item_text(i, item), Rect{columns[i].x - inner.x, y, columns[i].width, row}, font_px, line_px,
                                      colour, bytes),
                        std::nullopt);
    }
  }
  // Bands run inwards from the top and bottom edges over 1.6 rows in total, opaque fill first: the
  // factor is 1 at the edge and 0.25 at the eighth band. They go into the list after the rows in
  // order to cover the text.
  const float depth = kFadeDepthRows * row / kFadeBands;
  for (int b = 0; b < kFadeBands; ++b) {
    const float factor = std::pow(1.0f - static_cast<float>(b) / kFadeBands, 2.0f);
    if (factor <= 0.003f) continue;
    Rgba c = style.fade;
    c[3] *= factor;
    const float off = (static_cast<float>(b) + 0.5f) * depth;
    paint_plain_box(rows, Rect{0.0f, inner.height * 0.5f - off, inner.width, depth}, c);
    paint_plain_box(rows, Rect{0.0f, -inner.height * 0.5f + off, inner.width, depth}, c);
  }
  push_nested(out, std::move(rows), inner, std::nullopt, true);
  // The keyboard's ring round the wheel the keys turn, in the selected row's colour.
  if (m_focused && is_focusable()) {
    const Rect& column = columns[std::min(m_active, columns.size() - 1)];
    paint_surface_border(out, column, ctx, WidgetDecoration::uniform(vantrel_icon::colour_unpack_linear(style.selected_colour), 2.0f, 6.0f));
  }
}

// Adds back the inset that wheel_columns removes: five rows of 32 px ask for 180 px, which leaves
// exactly 160 for the rows.
std::optional<float> VantrelDateTimePicker::height_for_width(float, const LayoutContext&) {
  return static_cast<float>(std::max(style.visible_rows, 1)) * style.row_height + 2.0f * kVerticalInset;
}

std::optional<std::size_t> VantrelDateTimePicker::wheel_at(float x, const Rect& local, const LayoutContext& ctx) const {
  const auto columns = wheel_columns(local, ctx);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (x >= columns[i].min_x() && x <= columns[i].max_x()) return i;
  }
  return std::nullopt;
}

// Small deltas collect in m_scroll until they make a whole step. The event counts as used even
// when no step is due or a drag holds the wheel; in a drag the delta is dropped.
bool VantrelDateTimePicker::scroll_by_wheel(float delta, const LayoutContext&) {
  if (!interactive || m_wheels.empty()) return false;
  if (m_drag) return true;
  m_scroll += delta;
  if (const int n = take_scroll_steps(m_scroll); n != 0) {
    auto& w = m_wheels[std::min(m_active, m_wheels.size() - 1)];
    w.position = clamp_position(w, static_cast<float>(round_item(w.position) + n));
    w.settle.reset();
    recompute();
  }
  return true;
}

void VantrelDateTimePicker::wheel_pointer(float x, float, const Rect& local, const LayoutContext& ctx) {
  if (!interactive) return;
  if (auto wheel = wheel_at(x, local, ctx); wheel && *wheel != m_active) {
    m_active = *wheel;
    // A part step collected over one wheel must not help turn the next.
    m_scroll = 0.0f;
  }
}

// A press in a gap between columns is refused. On a wheel it stops the spring where it is, so a
// moving wheel can be caught, and the position at that moment becomes the base that pointer_moved
// measures from.
bool VantrelDateTimePicker::pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) {
  if (!interactive || !local.contains(x, y)) return false;
  const auto wheel = wheel_at(x, local, ctx);
  if (!wheel) return false;
  m_active = *wheel;
  m_scroll = 0.0f;
  auto& w = m_wheels[*wheel];
  w.settle.reset();
  const Instant now = clock();
  Drag drag{*wheel, now, -y * 0.5f * ctx.height, w.position, false, {}};
  drag.history.assign(1, WheelSample{now, w.position});
  m_drag = std::move(drag);
  return true;
}

bool VantrelDateTimePicker::pointer_moved(float, float y, const Rect&, const LayoutContext& ctx) {
  if (!interactive || !m_drag) return false;
  auto& w = m_wheels[m_drag->wheel];
  const float height = -y * 0.5f * ctx.height;
  const float moved_px = height - m_drag->press_height;
  if (std::abs(moved_px) > 3.0f) m_drag->moved = true;
  // Measured from the press, not from the last event, so rounding does not add up. Pulling down by
  // one 32 px row at scale 1 lowers the position by 1 and brings the earlier item to the centre.
  w.position = clamp_position(w, m_drag->press_position - moved_px / row_px(ctx));
  if (m_drag->history.size() >= 12) m_drag->history.erase(m_drag->history.begin());
  m_drag->history.push_back(WheelSample{clock(), w.position});
  recompute();
  return true;
}

bool VantrelDateTimePicker::pointer_up(float, float y, const Rect&, const LayoutContext& ctx) {
  if (!interactive || !m_drag) return false;
  const Drag drag = std::move(*m_drag);
  // The drag ends before recompute runs, so the day wheel no longer counts as held there.
  m_drag.reset();
  auto& w = m_wheels[drag.wheel];
  if (drag.moved) {
    const float velocity = fling_velocity(drag.history, clock());
    // A fling of 10 items per second travels about 5 items before it is rounded to a whole one.
    const float target = clamp_position(w, static_cast<float>(round_item(w.position + velocity / kFlingDivisor)));
    if (std::abs(velocity) < kRestVelocity && std::abs(target - w.position) < kSettleEpsilon) {
      w.position = clamp_position(w, static_cast<float>(round_item(w.position)));
    } else {
      start_settle(drag.wheel, velocity, target);
    }
  } else {
    const float rows = (-y * 0.5f * ctx.height) / row_px(ctx);  // below the centre row is positive
    // A press that stayed within 3 px is a tap, which brings the row under it to the centre: 40 px
    // below the centre is 1.25 rows, so the wheel moves on by one.
    const float target = clamp_position(w, w.position + static_cast<float>(round_item(rows)));
    if (std::abs(target - w.position) > kSettleEpsilon) start_settle(drag.wheel, 0.0f, target);
    else w.position = target;
  }
  recompute();
  return true;
}

bool VantrelDateTimePicker::set_focused(bool focused) {
  if (std::exchange(m_focused, focused) == focused) return false;
  m_redraw = true;
  return true;
}

// Returning false leaves the key to whoever else handles it, as for Left on the first wheel or any
// key during a drag. is_focusable also guarantees a wheel, without which size() - 1 would wrap
// round.
bool VantrelDateTimePicker::key_action(KeyAction action) {
  if (!m_focused || !is_focusable() || m_drag) return false;
  m_active = std::min(m_active, m_wheels.size() - 1);
  if (action == KeyAction::Left || action == KeyAction::Right) {
    const bool back = action == KeyAction::Left;
    if (back ? m_active == 0 : m_active + 1 >= m_wheels.size()) return false;
    m_active = back ? m_active - 1 : m_active + 1;
    m_scroll = 0.0f;
    m_redraw = true;
    return true;
  }
  if (action != KeyAction::Up && action != KeyAction::Down) return false;
  auto& w = m_wheels[m_active];
  // During a fling the key counts from the item the wheel is heading for, not from the one passing
  // by.
  const float from = w.settle ? w.settle->target : w.position;
  const float to = clamp_position(w, static_cast<float>(round_item(from) + (action == KeyAction::Down ? 1 : -1)));
  w.settle.reset();
  w.position = to;
  recompute();
  return true;
}

AccessibleNode VantrelDateTimePicker::accessible() const {
  AccessibleNode node{.role = AccessibleRole::SpinButton, .enabled = interactive};
  for (const std::string& part : centre_texts()) node.name += node.name.empty() ? part : " " + part;
  return node;
}

// Ends the drag without a fling, easing to a nearby item from rest. Unlike pointer_up it does not
// ask for interactive, so a picker disabled in mid-drag can still let go.
bool VantrelDateTimePicker::pointer_cancel(const Rect&, const LayoutContext&) {
  if (!m_drag) return false;
  const std::size_t i = m_drag->wheel;
  m_drag.reset();
  auto& w = m_wheels[i];
  const float target = clamp_position(w, static_cast<float>(round_item(w.position)));
  if (!w.settle && std::abs(target - w.position) > kSettleEpsilon) start_settle(i, 0.0f, target);
  recompute();
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
