// The reveal toggle an obscured input with an icon is made of: mounted with
// the input, placed over its icon, and acting through it.

#include <memory>

#include "vantrel_widgets/vantrelTextInput/reveal_toggle.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::vantrel_text_input {
namespace {

// The ring, 2 logical px wide, lies just outside the square drawn behind a
// revealed icon.
constexpr float kRingMargin = 6.0f;

}  // namespace

std::vector<std::unique_ptr<VantrelWidget>> VantrelTextInput::own_parts() {
  std::vector<std::unique_ptr<VantrelWidget>> parts;
  if (obscured && icon) parts.push_back(std::make_unique<RevealToggle>(m_reveal_link.bind(this)));
  return parts;
}

std::optional<std::vector<ChildPlacement>> VantrelTextInput::arrange_children(const Rect& local,
                                                                              const std::vector<ChildLayout>& children,
                                                                              const LayoutContext& ctx) {
  std::vector<ChildPlacement> out;
  out.reserve(children.size());
  const Rect over_icon = reveal_toggle_rect(local, ctx);
  // A toggle not offered (the icon made inert) is hidden: no stop, not read.
  for (std::size_t i = 0; i < children.size(); ++i) out.push_back(ChildPlacement{over_icon, offers_reveal_toggle()});
  return out;
}

Rect VantrelTextInput::reveal_toggle_rect(const Rect& local, const LayoutContext& ctx) const {
  const auto [cx, cy] = icon_centre(local, ctx);
  const float side = icon_size + 2.0f * kRingMargin;
  return Rect{cx, cy, ctx.px_to_units_x(side), ctx.px_to_units_y(side)};
}

void VantrelTextInput::click_icon() {
  icon_clicked();
  m_redraw = true;
}

}  // namespace qim::vantrel_widgets::vantrel_text_input
