#pragma once
// A wheel picker for dates and times: one to three vertical wheels side by
// side, each centred on its value. Dragging, flicking, tapping a row or
// turning the mouse wheel moves a wheel; it settles on a whole item with a
// spring, and every new value is reported through on_change.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelDateTimePicker/date_time_value.h"
#include "vantrel_widgets/vantrelDateTimePicker/wheel_motion.h"
#include "vantrel_controller/widget/pressable_leaf.h"

namespace qim::vantrel_widgets::vantrel_date_time_picker {

struct DateTimePickerStyle {
  SurfaceStyle surface;
  SurfaceStyle band;
  std::uint32_t near_colour = 0, far_colour = 0, selected_colour = 0;  // packed
  float font_size = 15.0f, line_height = 18.0f;
  float row_height = 32.0f;
  float column_gap = 8.0f;
  std::int32_t visible_rows = 5;
  Rgba divider{};
  Rgba fade{};  // the panel colour the edges fade into

  static DateTimePickerStyle from_theme();
  bool operator==(const DateTimePickerStyle& other) const;
};

using DateTimeChange = std::function<void(const DateTimeValue&, DateTimePickerMode)>;

/// Logical-px gap between wheels for a wheel count and inset-area width.
float column_gap(std::size_t wheels, float inset_width, float style_gap);
/// Horizontal inset (each side) for a picker width, logical px.
float horizontal_inset(float picker_width);

class VantrelDateTimePicker final : public AnyButtonAsPointer {
 public:
  static constexpr std::string_view kTypeName =
      "qim::vantrel_widgets::vantrel_date_time_picker::VantrelDateTimePicker";
  static constexpr WidgetTypeId kTypeId = widget_type_id(kTypeName);

  /// Theme style, English texts, years 1900 to 2100, step 1, 2026-06-20 12:00.
  explicit VantrelDateTimePicker(DateTimePickerMode mode);

  DateTimePickerStyle style;
  calendar_localization::CalendarTextSet texts;
  std::shared_ptr<DateTimeChange> on_change;
  std::int32_t min_year = 1900, max_year = 2100, minute_step = 1;
  bool no_wrap = false, interactive = true;
  DateTimePickerMode mode;
  std::function<Instant()> clock = [] { return std::chrono::steady_clock::now(); };

  /// Normalises and shows `value` at once; never reports it.
  void set_value(DateTimeValue value);
  const DateTimeValue& value() const { return m_value; }
  bool set_style(const DateTimePickerStyle& next);
  /// Whether a frame changed the value since the last call.
  bool take_changed() { return std::exchange(m_changed, false); }

  std::size_t wheel_count() const { return m_wheels.size(); }
  float wheel_position(std::size_t wheel) const { return m_wheels[wheel].position; }
  bool wheel_animating(std::size_t wheel) const { return m_wheels[wheel].settle.has_value(); }
  std::int32_t wheel_items(std::size_t wheel) const;
  std::size_t active_wheel() const { return m_active; }
  /// The texts the wheels centre, left to right.
  std::vector<std::string> centre_texts() const;
  /// The text of item `item` of wheel `wheel`.
  std::string item_text(std::size_t wheel, std::int32_t item) const;
  /// Column of each wheel inside `local` (window units).
  std::vector<Rect> wheel_columns(const Rect& local, const LayoutContext& ctx) const;

  WidgetTypeId type_id() const override { return kTypeId; }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return kTypeName; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override;
  std::optional<float> height_for_width(float width, const LayoutContext& ctx) override;
  bool wants_direct_wheel() const override { return true; }
  bool scroll_by_wheel(float delta, const LayoutContext& ctx) override;
  void wheel_pointer(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  std::optional<Instant> next_deadline() const override;
  bool is_animating() const override;
  void advance_animation(Instant now, const LayoutContext& ctx) override;
  bool take_redraw_request() override { return std::exchange(m_redraw, false); }
  bool pointer_down(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_moved(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_up(float x, float y, const Rect& local, const LayoutContext& ctx) override;
  bool pointer_cancel(const Rect& local, const LayoutContext& ctx) override;
  /// One Tab stop, ringed round the wheel the keys turn: Up and Down turn it
  /// to the item before or after, as a notch of the mouse wheel does; Left
  /// and Right choose the wheel beside it, an arrow past the last wheel left
  /// to the dialog around the picker.
  bool is_focusable() const override { return interactive && !m_wheels.empty(); }
  bool set_focused(bool focused) override;
  bool key_action(KeyAction action) override;
  /// A spin button named by what the wheels show, read again as a key turns one.
  AccessibleNode accessible() const override;

 private:
  struct Wheel {
    WheelKind kind{};
    float position = 0.0f;
    std::optional<WheelSettle> settle;
  };
  struct Drag {
    std::size_t wheel = 0;
    Instant pressed_at{};
    float press_height = 0.0f;  // physical px, downward
    float press_position = 0.0f;
    bool moved = false;
    std::vector<WheelSample> history;
  };

  ValueLimits limits() const { return {min_year, max_year, minute_step}; }
  bool wraps(const Wheel& w) const { return wheel_wraps(w.kind, no_wrap); }
  float clamp_position(const Wheel& w, float position) const;
  void sync_positions();
  /// Reads the value off the wheels and reports it when it changed.
  void recompute();
  void start_settle(std::size_t wheel, float velocity, float target);
  bool step_animations(Instant now);
  std::optional<std::size_t> wheel_at(float x, const Rect& local, const LayoutContext& ctx) const;
  float row_px(const LayoutContext& ctx) const { return style.row_height * ctx.scale; }

  std::vector<Wheel> m_wheels;
  std::optional<Drag> m_drag;
  std::size_t m_active = 0;
  float m_scroll = 0.0f;
  DateTimeValue m_value;
  // The day the user chose, kept while the month wheel passes shorter
  // months (31 stays 31 from December back to January, not 28 from
  // February), and where the day wheel was last put, to tell the user's
  // own moves of it from ours.
  std::int32_t m_chosen_day = 1;
  float m_day_position = 0.0f;
  std::optional<DateTimeValue> m_reported;
  bool m_changed = false, m_redraw = false, m_focused = false;
  LayoutContext m_ctx;
};

}  // namespace qim::vantrel_widgets::vantrel_date_time_picker
