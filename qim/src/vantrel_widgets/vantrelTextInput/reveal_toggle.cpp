/*
 * Lets a separate widget work an input's trailing icon through a shared link that the input's
 * holder can cut. Painting, taps, hover, keys and accessibility ask active_input on every call, so
 * the toggle turns inert once the link is cut or the input stops offering it. The revealed state
 * lives in the input; only focus is kept here.
 */
#include "vantrel_widgets/vantrelTextInput/reveal_toggle.h"

#include <utility>

#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {

// Cuts the earlier link first, so toggles made from it go inert and only the new link reaches the
// input.
std::shared_ptr<const RevealLink> RevealLinkHolder::bind(VantrelTextInput* input) {
  release();
  m_link = std::make_shared<RevealLink>(RevealLink{input});
  return m_link;
}

void RevealLinkHolder::release() {
  // Toggles share this link object, so the pointer is cleared before the reference is dropped; a
  // reset alone would leave them a dangling input.
  if (m_link) m_link->input = nullptr;
  m_link.reset();
}

RevealToggle::RevealToggle(std::shared_ptr<const RevealLink> link)
    : focus_ring(control_focus_ring()), m_link(std::move(link)) {}

VantrelTextInput* RevealToggle::active_input() const {
  VantrelTextInput* input = m_link ? m_link->input : nullptr;
  return input && input->offers_reveal_toggle() ? input : nullptr;
}

void RevealToggle::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  // The focus flag can outlast the offer of the toggle, so the ring needs both.
  if (m_focused && active_input()) paint_surface_border(out, local, ctx, focus_ring);
}

bool RevealToggle::tap(float x, float y, const Rect& local, const LayoutContext&) {
  VantrelTextInput* input = active_input();
  if (!input || !local.contains(x, y)) return false;
  input->click_icon();
  return true;
}

CursorKind RevealToggle::pointer_hover(float x, float y, const Rect& local, const LayoutContext&) {
  return active_input() && local.contains(x, y) ? CursorKind::Hand : CursorKind::Arrow;
}

// Returns true only when the state changes; repeating the current state gives false.
bool RevealToggle::set_focused(bool focused) { return std::exchange(m_focused, focused) != focused; }

bool RevealToggle::is_focusable() const { return active_input() != nullptr; }

bool RevealToggle::key_action(KeyAction action) {
  if (action != KeyAction::Space && action != KeyAction::Enter) return false;
  VantrelTextInput* input = active_input();
  if (!input) return false;
  input->click_icon();
  return true;
}

AccessibleNode RevealToggle::accessible() const {
  const VantrelTextInput* input = active_input();
  if (!input) return {};  // no toggle offered: left out of the tree
  return {.role = AccessibleRole::ToggleButton,
          .name = input->reveal_name,
          .checkable = true,
          .checked = input->revealed,
          .pressed = input->revealed};
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
