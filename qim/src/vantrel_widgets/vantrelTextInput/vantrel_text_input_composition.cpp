// Text from outside the key actions: committed text, IME composition updates
// and whole states exchanged with a platform text service.
//
// An obscured input takes part in none of the composition machinery: the IME
// would otherwise see the password. Committed text is still accepted.

#include <algorithm>

#include "base/utf8.h"
#include "vantrel_widgets/vantrelTextInput/text_boundaries.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// Clamps before flooring, so an offset past the end becomes the length of the text.
std::uint64_t char_floor(std::string_view s, std::uint64_t pos) {
  return utf8::floor_char_boundary(s, std::min<std::uint64_t>(pos, s.size()));
}

// Ranges are half-open: 2..4 and 4..6 only touch and do not overlap. An absent range overlaps
// nothing.
bool overlaps(std::uint64_t start, std::uint64_t end, const std::optional<ByteRange>& range) {
  return range && start < range->second && range->first < end;
}

std::optional<ByteRange> ordered(std::optional<ByteRange> r) {
  if (r && r->first > r->second) std::swap(r->first, r->second);
  return r;
}

}  // namespace

// An empty composition is reported as none, and the ends of a reversed one are swapped.
EditableState VantrelTextInput::current_state() const {
  EditableState s;
  s.text = text;
  if (composition_range && composition_range->first != composition_range->second) {
    const auto r = *ordered(composition_range);
    s.composition = ByteRange{char_floor(text, r.first), char_floor(text, r.second)};
  }
  s.anchor = char_floor(text, anchor_or_caret());
  s.caret = char_floor(text, caret);
  return s;
}

std::optional<EditableState> VantrelTextInput::text_edit_state() const {
  if (read_only || obscured) return std::nullopt;
  return current_state();
}

bool VantrelTextInput::apply_text_edit_state(EditableState state) {
  if (obscured || !utf8::is_valid(state.text)) return false;
  return apply_state(std::move(state));
}

// Shared by committed text, preedits and platform states. It returns false when nothing differs,
// and changed() runs only if the text itself does, not for a mere caret move.
bool VantrelTextInput::apply_state(EditableState s) {
  if (read_only) return false;
  s.composition = ordered(s.composition);

  // A service deleting part of a cluster (half of a combined emoji) deletes it whole.
  if (s.anchor == s.caret && s.text.size() < text.size()) {
    // n..k is the stretch that vanished before the caret's new place. From "abcdef" to "abef" with
    // the caret at 2, n is 2 and k is 2 + (6 - 4) = 4; the head "ab" and the tail "ef" must both
    // match. Testing n against the new length first also keeps k within the old text, where
    // compare would otherwise throw.
    const std::uint64_t n = s.caret, k = n + (text.size() - s.text.size());
    const bool plain_removal = n <= s.text.size() && text.compare(0, n, s.text, 0, n) == 0 &&
                               text.compare(k, std::string::npos, s.text, n) == 0;
    if (plain_removal && !overlaps(n, k, composition_range)) {
      const std::uint64_t wn = floor_grapheme_boundary(text, n), wk = ceil_grapheme_boundary(text, k);
      if ((wn != n || wk != k) && !overlaps(wn, wk, s.composition)) {
        // The bytes removed beyond what the service asked for. If a cluster spans 4..12 and the
        // service deleted 8..12, the widened cut is 8 bytes instead of 4, so extra is 4.
        const std::uint64_t extra = (wk - wn) - (k - n);
        s.text = text.substr(0, wn) + text.substr(wk);
        s.anchor = s.caret = wn;
        if (s.composition) {
          if (s.composition->first >= n) s.composition->first -= extra;
          if (s.composition->second >= n) s.composition->second -= extra;
        }
      }
    }
  }

  // The offsets go through the sanitizer with the text and are read back from pos, since dropped
  // characters would shift them. Without a composition the last two are 0 and ignored.
  std::array<std::size_t, 4> pos{s.anchor, s.caret, s.composition ? s.composition->first : 0,
                                 s.composition ? s.composition->second : 0};
  std::string next = sanitize_input_text(s.text, line_mode(), filter(), pos);
  std::uint64_t a = pos[0], c = pos[1];
  std::optional<ByteRange> comp;
  if (s.composition && pos[2] != pos[3]) {
    comp = ByteRange{std::min(pos[2], pos[3]), std::max(pos[2], pos[3])};
  } else {
    // Only a running composition may leave the caret or anchor inside a cluster; otherwise both
    // are floored to a boundary.
    a = floor_grapheme_boundary(next, a);
    c = floor_grapheme_boundary(next, c);
  }
  // Checked before any field is written, so a service echoing the current state does not restart
  // the blink.
  if (next == text && c == caret && a == anchor_or_caret() && comp == composition_range) return false;

  const bool text_changed = next != text;
  if (text_changed) {
    caret_affinity = 0;
  } else if (c != caret) {
    caret_affinity = 1;
  }
  text = std::move(next);
  caret = c;
  selection_anchor = a;
  anchor_affinity = c >= a ? 1 : 0;
  unit_anchor.reset();
  pre_edit_base.reset();
  preferred_x.reset();
  composition_range = comp;
  touch();
  if (text_changed) changed();
  return true;
}

bool VantrelTextInput::text_input(std::string_view committed) {
  // Text from the platform is refused whole when it is not UTF-8.
  if (!utf8::is_valid(committed)) return false;
  // With no preedit pending this is an ordinary insertion at the caret or over the selection.
  // Otherwise the commit replaces the preedit, by rebuilding from the state saved before it.
  if (!pre_edit_base) {
    const std::string clean = sanitize_input_text(committed, line_mode(), filter());
    if (clean.empty()) return false;
    const bool handled = insert_text(clean);
    if (handled) touch();
    return handled;
  }
  EditableState base = std::move(*pre_edit_base);
  pre_edit_base.reset();
  // With base "hello", selection 1..3 and "XY" committed, m is 1 and M is 3: the result is "hXYlo"
  // with the caret at 3.
  const std::uint64_t m = std::min({base.anchor, base.caret, base.text.size()});
  const std::uint64_t M = std::min(std::max(base.anchor, base.caret), base.text.size());
  EditableState next;
  next.text = base.text.substr(0, m);
  next.text.append(committed);
  next.text.append(base.text, M);
  next.anchor = next.caret = char_floor(next.text, m + committed.size());
  return apply_state(std::move(next));
}

bool VantrelTextInput::ime_preedit(std::string_view preedit, std::optional<std::pair<std::size_t, std::size_t>> cursor) {
  if (read_only || obscured || !utf8::is_valid(preedit)) return false;
  std::optional<EditableState> taken = std::move(pre_edit_base);
  pre_edit_base.reset();
  if (preedit.empty()) {
    // Cancelled: the text, selection and composition go back to how they were.
    return taken ? apply_state(std::move(*taken)) : false;
  }
  // Each preedit replaces the one before, so it is spliced into the state from before the
  // composition, not into the text now shown. The first preedit takes the current state as that
  // base.
  EditableState base = taken ? std::move(*taken) : current_state();
  const std::uint64_t m = std::min({base.anchor, base.caret, base.text.size()});
  const std::uint64_t M = std::min(std::max(base.anchor, base.caret), base.text.size());
  // Without a cursor from the input method, the caret goes to the end of the preedit.
  auto [cs, ce] = cursor.value_or(std::pair{preedit.size(), preedit.size()});
  cs = char_floor(preedit, cs);
  ce = char_floor(preedit, ce);
  EditableState next;
  next.text = base.text.substr(0, m);
  next.text.append(preedit);
  next.text.append(base.text, M);
  next.anchor = char_floor(next.text, m + cs);
  next.caret = char_floor(next.text, m + ce);
  next.composition = ByteRange{m, m + preedit.size()};
  const bool handled = apply_state(std::move(next));
  // Stored only now because apply_state clears pre_edit_base; set earlier, it would be lost and
  // the next preedit would be added to this one.
  pre_edit_base = std::move(base);
  return handled;
}

void VantrelTextInput::end_composition() {
  if (!composition_range) return;
  composition_range.reset();
  std::uint64_t a = anchor_or_caret(), c = caret;
  // The lower end is floored and the upper one raised, whichever of them is the caret, so the
  // selection keeps its direction and never shrinks.
  if (a < c) {
    a = floor_grapheme_boundary(text, a);
    c = ceil_grapheme_boundary(text, c);
  } else if (a > c) {
    a = ceil_grapheme_boundary(text, a);
    c = floor_grapheme_boundary(text, c);
  } else {
    // A lone caret moves forward out of a cluster, and the anchor follows so that no selection
    // appears.
    c = ceil_grapheme_boundary(text, c);
    a = c;
  }
  caret = c;
  if (a != c) {
    selection_anchor = a;
  } else {
    selection_anchor.reset();
  }
}

}  // namespace qim::vantrel_widgets::vantrel_text_input

namespace qim::vantrel_widgets::vantrel_text_input {

// Offsets are converted because the node carries the display text, which has one "*" per cluster
// while obscured and not revealed: a caret at byte 3, after "é1", is reported as 2.
AccessibleNode VantrelTextInput::accessible() const {
  AccessibleNode node{.role = obscured ? AccessibleRole::PasswordText : AccessibleRole::Text, .name = placeholder};
  node.editable = !read_only;
  node.multi_line = multi_line;
  node.text = display_text();
  node.caret = to_display_offset(char_floor(text, caret));
  node.anchor = to_display_offset(char_floor(text, anchor_or_caret()));
  return node;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
