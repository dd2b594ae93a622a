/*
 * Keeps the two focus flags and works out when the editor next needs to wake without input. The
 * caret blinks only while widget and window both have focus, and its phase is counted from
 * caret_epoch, which a focus change restarts. next_deadline() collects the candidates and returns
 * the earliest.
 */
#include <algorithm>

#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kBlinkPhase{530};
constexpr milliseconds kBadgeFrame{33};
constexpr milliseconds kBadgeClosing{450};
constexpr milliseconds kResizeSettle{120};

void keep_earliest(std::optional<Instant>& best, Instant candidate) {
  if (!best || candidate < *best) best = candidate;
}

std::int64_t whole_ms_since(Instant from, Instant now) {
  // A time before the start counts as 0, so the caret begins in its visible phase.
  if (now < from) return 0;
  return std::chrono::duration_cast<milliseconds>(now - from).count();
}

}  // namespace

bool VantrelEditor::set_focused(bool focused_now) {
  if (focused_now == (focused != 0)) return false;
  focused = focused_now ? 1 : 0;
  reveal_caret = focused_now && window_focused && !read_only ? 1 : 0;
  caret_epoch = now();
  return true;
}

bool VantrelEditor::window_focus_changed(bool focused_now) {
  if (focused_now == (window_focused != 0)) return false;
  window_focused = focused_now ? 1 : 0;
  caret_epoch = now();
  return true;
}

bool VantrelEditor::caret_phase_visible(Instant at) const {
  // Visible for 0 to 529 ms, hidden for 530 to 1059 ms, and so on.
  return (whole_ms_since(caret_epoch, at) / kBlinkPhase.count()) % 2 == 0;
}

std::optional<Instant> VantrelEditor::next_deadline() const {
  const Instant t = now();
  std::optional<Instant> best;
  const bool html = document.has_value();
  if (!html && focused && window_focused && !has_selection()) {
    const std::int64_t m = whole_ms_since(caret_epoch, t);
    // The next phase change: at 1200 ms the current phase began at 1060, so the wake-up is at
    // 1590.
    keep_earliest(best, caret_epoch + milliseconds(m - m % kBlinkPhase.count() + kBlinkPhase.count()));
  }
  if (read_progress) {
    const auto& done = read_progress->completed_at;
    // Asks for frames while reading goes on and for 450 ms after it completed.
    if (!done || *done > t || t - *done < kBadgeClosing) keep_earliest(best, t + kBadgeFrame);
  }
  if (html) return best;
  // Only moments still ahead count, as a past one would ask for a wake-up at once, again and
  // again.
  if (width_changed_at && *width_changed_at + kResizeSettle > t) keep_earliest(best, *width_changed_at + kResizeSettle);
  if (layout_deadline && *layout_deadline > t) keep_earliest(best, *layout_deadline);
  return best;
}

}  // namespace qim::vantrel_widgets::vantrel_editor
