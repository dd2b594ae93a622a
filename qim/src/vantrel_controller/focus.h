#pragma once
// Keyboard focus, the window's own focus, the Tab order and the delivery of
// keys, committed text and IME composition to the focused widget.

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_controller {

using vantrel_widgets::KeyAction;

/// Moves the focus to a widget that accepts it; true when any widget reported a change.
bool controller_focus_widget(VantrelController& c, WidgetId id);
/// Before the focus goes to `toward` in another root (a dialog, a drawer),
/// remembers the focused widget, for the focus to return to it when what it
/// went to is gone.
void controller_keep_focus_opener(VantrelController& c, WidgetId toward);
/// A widget whose look of focus changes its children's places (a list row
/// that makes room for its ring) is laid out again.
void relayout_if_asked(VantrelController& c, WidgetId id);
/// With false takes the focus away from that widget.
void controller_set_focused(VantrelController& c, WidgetId id, bool focus);
/// Records the window's focus and tells every widget; losing it ends all pointer activity.
bool controller_set_window_focused(VantrelController& c, bool focused);
/// One step along the Tab order, wrapping; false when nothing can take the focus.
bool controller_focus_next(VantrelController& c, bool reverse);
/// An arrow that nobody took: one step along the Tab order among the stops of
/// the focused widget's root (a bar, a drawer), without wrapping; from a
/// widget outside the roots that take input, into the topmost one's first.
bool controller_focus_step(VantrelController& c, bool reverse);
/// Up or Down that nobody took, in a scrolling list: to the first stop of
/// the row before or after the focused widget's, so a row's own buttons are
/// passed over; false outside a list of rows and at its ends.
bool controller_focus_row_step(VantrelController& c, bool reverse);
/// Ctrl+Tab and its kin: the nearest widget at or around the focus that
/// shows one of several pages (a tab view) shows the next, or with `back`
/// the previous, and takes the focus; with none around the focus, the first
/// in view of the roots that take input, the topmost first. False when no
/// page changed.
bool controller_step_page(VantrelController& c, bool back);
/// After each step that may open or close what the focus lies under (the
/// overlays' step): the focus lying beneath a dialog, menu or drawer that
/// opened over it goes into it, to its first text field or else its first
/// stop, and returns to that control once it closes; a focus gone with the
/// page it was on, with nothing to return to, goes to the new page's first
/// text field, so that what the user types next is not lost.
void controller_settle_focus(VantrelController& c);
/// Before the window's views are rebuilt: the focused control and those the
/// focus came from (a drawer's button), latest first, each as its kind and name.
std::vector<FocusMark> controller_focus_marks(VantrelController& c);
/// On the controller of the rebuilt views: the settling focuses the first
/// shown stop that one of `marks` names, once the views are built.
void controller_restore_focus_marks(VantrelController& c, std::vector<FocusMark> marks);
bool controller_key_action(VantrelController& c, KeyAction action);
bool controller_key_event(VantrelController& c, KeyAction action, bool pressed, bool repeat);
bool controller_text_commit(VantrelController& c, std::string_view text);
bool controller_ime_preedit(VantrelController& c, std::string_view text,
                            std::optional<std::pair<std::size_t, std::size_t>> cursor);
/// Whether the focused widget uses the navigation keys itself.
bool controller_focus_wants_keys(VantrelController& c);
/// Sets the bottom inset back to 0 and relays out the widgets that used it.
void controller_reset_inset(VantrelController& c);
/// While the inset is positive, offers the focused caret to its ancestors to reveal.
void controller_keep_focus_visible(VantrelController& c);
/// The focused widget's caret in window coordinates.
std::optional<Rect> controller_focused_caret_rect(VantrelController& c);

}  // namespace qim::vantrel_controller
