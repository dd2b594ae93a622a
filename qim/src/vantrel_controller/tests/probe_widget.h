/*
 * Provides the widget and the controller setup that the controller tests share. A test mounts a
 * Probe through Fixture::mount, which hands ownership to the controller and returns a reference,
 * so the test can go on changing the probe's fields and the next call from the controller sees the
 * new answer. The id arrives through on_mounted during mounting, and note uses it to tag entries
 * in the journal that the fixture's probes share. Plain queries, on_mounted, on_arranged and the
 * take_ methods leave no entry, so they show up through counters, fields or effects. Time stands
 * still unless a test changes Fixture::now.
 */
#pragma once
// A scriptable widget for controller tests: its answers are plain fields, and
// every call the controller makes is appended to a shared journal as
// "<operation>#<id>", so tests can check who was called, in which order.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_controller::testing {

using namespace qim::vantrel_widgets;
using Journal = std::shared_ptr<std::vector<std::string>>;

// Answers are read from the fields at the time of the call, so a test can change them between two
// steps. The defaults refuse nearly everything, and a test switches on just the behaviour it
// needs.
class Probe : public VantrelWidget {
 public:
  // A probe built without a journal gets one of its own. The pointer must not be null, since note
  // writes through it unchecked.
  explicit Probe(Journal journal = std::make_shared<std::vector<std::string>>()) : journal(std::move(journal)) {}

  Journal journal;
  // Is 0 until on_mounted runs. An entry noted before that would end in #0 and would not be found
  // by calls afterwards.
  WidgetId id = 0;
  std::string name = "tests::probe::Probe";
  int renders = 0;
  int arranged = 0;
  std::optional<Rect> last_arranged;
  /// Draws into the list; the default is one quad covering the local rect.
  std::function<void(DisplayList&, const Rect&)> draw = [](DisplayList& l, const Rect& r) {
    push_quad(l, r, {1, 1, 1, 1});
  };
  // Left empty, these three functions give no answer, which leaves the decision to the controller.
  // That differs from returning an empty list, which is an answer of the wrong length when there
  // are children.
  std::function<std::optional<std::vector<ChildPlacement>>(const Rect&, const std::vector<ChildLayout>&)> arrange;
  std::function<std::optional<std::vector<std::optional<float>>>(float, const std::vector<ChildLayout>&)> widths;
  std::function<std::optional<float>(const std::vector<ChildLayout>&)> from_children;
  // One height for every width; when empty, the probe offers no height of its own.
  std::optional<float> content_height;

  bool focusable = false, tap_focus = false, press_focus = false;
  bool handles_tap = false, handles_secondary = false, accepts_press = false, consumes_release = false;
  // allows_cancel starts as true, so a scroll may take a press away unless the test forbids it.
  bool allows_cancel = true, drag_scroll = false, reports_metrics = false, selectable = false, handles_long_press = false;
  bool takes_text = false, takes_keys = false, takes_scroll = false, translates = false, clips = false;
  bool focus_change_repaints = true;
  bool edits_text = false;  // answers an editing state, as a text field does
  bool keeps_keys = false;  // holds the keys from the roots beneath (a drawer's scrim)
  std::string accessible_name;  // read as a push button of that name when set
  bool tracks = false;  // asks to hear of moves that need no relayout
  bool relayout_after_scroll = false;
  std::optional<WidgetId> pinned;
  // Copied into the pending shifts by each accepted scroll, so the setting lasts over several
  // scrolls while each pending value is handed out once.
  std::optional<ContentShift> children_shift_after_scroll;
  std::optional<OwnShift> own_shift_after_scroll;
  std::optional<Rect> caret;  // local
  bool reveals = false;
  bool uses_inset = false;
  // Returned unchanged until the test sets another; advancing an animation does not clear it or
  // move it on.
  std::optional<Instant> deadline;
  bool animating = false, animation_changes_layout = false;
  // Handed out once and then empty; a test that wants a second run has to set it again.
  std::optional<LayoutCallback> callback;
  bool redraw_request = false;
  std::string text_received;
  float scrolled = 0.0f;
  bool focused = false;
  int own_stops = 0;  // stops of its own that Tab goes along before leaving it
  int own_stop = -1;  // the one Tab reached; -1 for the widget itself

  // Fixed, while type_name follows the name field, so renaming a probe changes its text in
  // messages but not its type.
  WidgetTypeId type_id() const override { return widget_type_id("tests::probe::Probe"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  // The view points into the name field, so it does not outlive a change to that field.
  std::string_view type_name() const override { return name; }
  // Counted and noted even when draw is empty, so the counter tells of calls and not of anything
  // drawn.
  void render(DisplayList& out, const Rect& local, const LayoutContext&) override {
    ++renders;
    note("render");
    if (draw) draw(out, local);
  }
  void on_mounted(WidgetId own) override { id = own; }
  // Leaves no journal entry; arranged and last_arranged are the way to see that it ran and with
  // which rect.
  void on_arranged(const Rect& r, const LayoutContext&) override {
    ++arranged;
    last_arranged = r;
  }
  bool clips_children() const override { return clips; }
  bool tracks_position() const override { return tracks; }
  std::optional<std::vector<ChildPlacement>> arrange_children(const Rect& local, const std::vector<ChildLayout>& ch,
                                                              const LayoutContext&) override {
    // Noted before the function is looked at, so a probe without an arrangement also shows that it
    // was asked.
    note("arrange");
    return arrange ? arrange(local, ch) : std::nullopt;
  }
  std::optional<std::vector<std::optional<float>>> child_widths(float w, const std::vector<ChildLayout>& ch,
                                                                const LayoutContext&) override {
    return widths ? widths(w, ch) : std::nullopt;
  }
  std::optional<float> height_from_children(const std::vector<ChildLayout>& ch, const LayoutContext&) override {
    return from_children ? from_children(ch) : std::nullopt;
  }
  // The width is ignored, so tests get the same height however narrow the column is.
  std::optional<float> height_for_width(float, const LayoutContext&) override { return content_height; }
  bool is_focusable() const override { return focusable; }
  std::optional<EditableState> text_edit_state() const override {
    return edits_text ? std::optional<EditableState>(EditableState{}) : std::nullopt;
  }
  bool holds_keys() const override { return keeps_keys; }
  AccessibleNode accessible() const override {
    if (accessible_name.empty()) return {};
    return {.role = AccessibleRole::PushButton, .name = accessible_name};
  }
  bool focus_on_tap() const override { return tap_focus; }
  // Walks the stops from -1, the widget itself, up to own_stops - 1. With two stops, going forward
  // gives 0, then 1, and then false with a return to -1. Going back from 0 reaches -1 and still
  // counts as a step; going back from there leaves the widget. With no stops the first step
  // forward leaves at once.
  bool focus_step_within(bool back) override {
    const int next = own_stop + (back ? -1 : 1);
    if (next < -1 || next >= own_stops) {
      own_stop = -1;
      return false;
    }
    own_stop = next;
    return true;
  }
  bool focus_on_press() const override { return press_focus; }
  bool set_focused(bool f) override {
    note(f ? "focus" : "blur");
    focused = f;
    // The result tells whether the change of focus calls for a repaint, not whether the focus was
    // accepted.
    return focus_change_repaints;
  }
  // The comma operator notes the call first and then gives the answer, so a tap that is refused
  // still appears in the journal.
  bool tap(float, float, const Rect&, const LayoutContext&) override { return note("tap"), handles_tap; }
  bool secondary_tap(float, float, const Rect&, const LayoutContext&) override {
    return note("secondary"), handles_secondary;
  }
  TextSelectionSupport text_selection_support() const override { return {selectable, false, false}; }
  bool long_press(float, float, const Rect&, const LayoutContext&) override {
    return note("long_press"), handles_long_press;
  }
  bool button_down(float, float, const Rect&, const LayoutContext&, PointerButton b) override {
    // The button's number is part of the entry, as in down0, so a test can check that the release
    // names the same button as the press.
    note("down" + std::to_string(static_cast<int>(b)));
    return accepts_press;
  }
  bool button_dragged(float, float, float, float, const Rect&, const LayoutContext&, PointerButton) override {
    note("drag");
    return true;
  }
  bool button_up(float, float, const Rect&, const LayoutContext&, PointerButton b) override {
    note("up" + std::to_string(static_cast<int>(b)));
    return consumes_release;
  }
  bool allows_press_cancel(float, float) const override { return allows_cancel; }
  bool pointer_cancel(const Rect&, const LayoutContext&) override { return note("cancel"), true; }
  bool pointer_leave() override { return note("leave"), true; }
  bool hover_moved(float, float, const Rect&, const LayoutContext&) override { return note("hover"), true; }
  CursorKind pointer_hover(float, float, const Rect&, const LayoutContext&) override { return CursorKind::Hand; }
  bool key_action(KeyAction a) override {
    note("key" + std::to_string(static_cast<int>(a)));
    return takes_keys;
  }
  bool text_input(std::string_view t) override {
    note("text");
    // The attempt is already noted at this point; refused text is not added to text_received.
    if (!takes_text) return false;
    text_received += t;
    return true;
  }
  std::optional<ScrollMetrics> scroll_metrics() const override {
    // The metrics are default values; the tests need them to be present, which marks the widget as
    // one that can scroll.
    return reports_metrics ? std::optional<ScrollMetrics>(ScrollMetrics{}) : std::nullopt;
  }
  bool accepts_drag_scroll() const override { return drag_scroll; }
  bool scroll_needs_layout() const override { return relayout_after_scroll; }
  void scroll_gesture_begin() override { note("gesture_begin"); }
  bool scroll_gesture_end(bool cancelled, Instant) override {
    note(cancelled ? "gesture_cancel" : "gesture_end");
    // The entry tells an ended gesture from a cancelled one; the answer is false in both cases.
    return false;
  }
  bool scroll_by_wheel(float d, const LayoutContext&) override { return scroll(d); }
  bool scroll_by_drag(float d, const LayoutContext&) override { return scroll(d); }
  // Takes the value and leaves nothing behind, so asking twice after one scroll does not move the
  // children twice. The other take_ methods work in the same way.
  std::optional<ContentShift> take_children_shift() override { return std::exchange(pending_children_shift, std::nullopt); }
  std::optional<OwnShift> take_own_shift() override { return std::exchange(pending_own_shift, std::nullopt); }
  bool translates_children() const override { return translates; }
  std::optional<WidgetId> pinned_child() const override { return pinned; }
  std::optional<Instant> next_deadline() const override { return deadline; }
  std::optional<Rect> caret_rect(const Rect&, const LayoutContext&) const override { return caret; }
  bool reveal_rect(const Rect& target, const Rect&, const LayoutContext&) override {
    note("reveal");
    // Stored even when the probe then answers that it did not reveal anything, so a test can check
    // the rect that was asked for.
    revealed = target;
    return reveals;
  }
  std::optional<Rect> revealed;
  std::optional<SelectionInfo> selection;
  std::optional<SelectionInfo> selection_info(const Rect&, const LayoutContext&) const override { return selection; }
  bool set_inset(float v) override {
    // The value is cut to a whole number: an inset of 12.7 is noted as inset12.
    note("inset" + std::to_string(static_cast<int>(v)));
    return uses_inset;
  }
  bool is_animating() const override { return animating; }
  // Only notes the call. A probe with animating set goes on animating until the test clears the
  // flag.
  void advance_animation(Instant, const LayoutContext&) override { note("animate"); }
  bool animation_affects_layout() const override { return animation_changes_layout; }
  std::optional<LayoutCallback> take_layout_callback() override { return std::exchange(callback, std::nullopt); }
  bool take_redraw_request() override { return std::exchange(redraw_request, false); }

  /// The entries of the journal that concern this widget, without the id suffix.
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    // The # belongs to the suffix and keeps ids apart: for id 1 the suffix #1 does not match
    // tap#11, which ends in 11.
    const std::string suffix = "#" + std::to_string(id);
    for (const auto& s : *journal) {
      if (s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) {
        out.push_back(s.substr(0, s.size() - suffix.size()));
      }
    }
    return out;
  }

 private:
  bool scroll(float d) {
    note("scroll");
    // A refused scroll is noted but leaves scrolled and any pending shift as they were.
    if (!takes_scroll) return false;
    scrolled += d;
    // Overwrites a shift that was not yet taken, also with nothing when the setting is empty;
    // shifts are not added up.
    pending_children_shift = children_shift_after_scroll;
    pending_own_shift = own_shift_after_scroll;
    return true;
  }
  // Can be const because it changes the shared vector and not the pointer, which lets const
  // methods such as pointer queries use it.
  void note(const std::string& what) const { journal->push_back(what + "#" + std::to_string(id)); }
  std::optional<ContentShift> pending_children_shift;
  std::optional<OwnShift> pending_own_shift;
};

/// A controller with an 800 × 600 window at scale 1 and a clock tests advance by hand.
struct Fixture {
  // At scale 1, 0.5 units come to 200 px across and 150 px down.
  std::unique_ptr<VantrelController> c = controller_new(Viewport{800.0f, 600.0f, 1.0f});
  Journal journal = std::make_shared<std::vector<std::string>>();
  Instant now{};

  Fixture() {
    // The function keeps a pointer to this fixture, so the fixture must stay at the address where
    // it was built for as long as the controller may ask for the time.
    c->clock = [this] { return now; };
    // Taken from the same clock, so time spans measured from the start do not mix the test's time
    // with real time.
    c->activity.started = now;
  }

  /// Mounts a probe; `configure` adjusts it before mounting (mounting asks some answers).
  Probe& mount(std::optional<WidgetId> parent, Rect rect, LayoutProps props = {},
               const std::function<void(Probe&)>& configure = {}) {
    auto p = std::make_unique<Probe>(journal);
    // Runs before the id is known, so configure must not rely on p.id, which is still 0.
    if (configure) configure(*p);
    // Taken before ownership moves into the controller; the object itself does not move, so the
    // reference holds until the widget is removed.
    Probe& ref = *p;
    controller_insert_widget(*c, parent, rect, props, std::move(p));
    return ref;
  }
  // The cast is unchecked: the id must belong to a mounted widget that really is a Probe.
  Probe& probe(WidgetId id) { return static_cast<Probe&>(*controller_widget(*c, id)); }
  // Dereferenced without a check, so the id must be mounted. Tests use the result to read and to
  // change the controller's own record of the widget.
  MountedWidget& entry(WidgetId id) { return *controller_entry(*c, id); }
};

}  // namespace qim::vantrel_controller::testing
