#include "vantrel_overlay/hover_hint/hover_hint.h"

#include <algorithm>
#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_options.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/vantrelText/text_request.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::hover_hint {
namespace {

namespace vc = vantrel_controller;

constexpr float kFont = 13.0f, kLine = 18.0f;
constexpr float kPadX = 8.0f, kPadY = 4.0f;
constexpr float kMaxTextWidth = 280.0f;

std::string_view hint_of(const vc::VantrelController& c, WidgetId id) {
  const vc::MountedWidget* e = vc::controller_entry(c, id);
  return e && e->widget ? e->widget->hover_hint() : std::string_view{};
}

/// The text's box in logical px: one line up to the widest a hint may be,
/// wrapped beyond it.
std::array<float, 2> text_size(const std::string& text, float scale) {
  const auto measure = [&](float wrap) {
    const vantrel_widgets::TextSize s =
        vantrel_widgets::layout_text_cached(vantrel_widgets::text_request(text, wrap * scale, kFont * scale, kLine * scale, {}));
    return std::array<float, 2>{s.width / scale, std::max(s.height / scale, kLine)};
  };
  std::array<float, 2> size = measure(0.0f);
  if (size[0] > kMaxTextWidth) size = measure(kMaxTextWidth);
  // A whole pixel more, so the text laid out again in its box does not wrap.
  return {std::ceil(std::min(size[0], kMaxTextWidth)) + 1.0f, std::ceil(size[1])};
}

/// Mounts the hint's text, which takes no input: the pointer and taps go
/// through to whatever lies below.
class HintBuilder final : public runtime::EntryBuilder {
 public:
  explicit HintBuilder(std::string text) : m_text(std::move(text)) {}

  runtime::BuiltEntry build(runtime::OverlayHandle&, vc::VantrelController& c, const runtime::EntryChrome& chrome,
                            const runtime::OverlaySpec&) override {
    auto label = std::make_unique<vantrel_widgets::vantrel_text::VantrelText>(m_text);
    label->font_size = kFont;
    label->line_height = kLine;
    label->wrap = true;
    label->colour = vantrel_theme::theme().text_colour;
    vc::LayoutProps props;
    props.hit_mode = 0;
    // A child of the content host keeps the rectangle it is given: the
    // host's whole size, again whenever the host moves with its control.
    const auto filling = [](const vantrel_widgets::Rect& host) {
      return vantrel_widgets::Rect{0, 0, host.width, host.height};
    };
    const WidgetId id =
        vc::controller_insert_child(c, chrome.content, filling(chrome.content_rect), props, std::move(label));
    runtime::BuiltEntry built;
    built.frame_hook = [id, filling](vc::VantrelController& c, const runtime::EntryFrameContext& frame) {
      vc::controller_place_widget(c, id, filling(frame.content_rect));
    };
    return built;
  }

 private:
  std::string m_text;
};

}  // namespace

std::optional<WidgetId> hover_hint_owner(const vc::VantrelController& c, std::optional<WidgetId> id) {
  while (id) {
    const vc::MountedWidget* e = vc::controller_entry(c, *id);
    if (!e) return std::nullopt;
    if (e->widget && !e->widget->hover_hint().empty()) return id;
    id = e->parent;
  }
  return std::nullopt;
}

void HoverHint::pointer_moved(vc::VantrelController& c, Instant now) {
  const std::optional<WidgetId> owner = hover_hint_owner(c, c.hovered);
  if (owner != m_owner) {
    close();
    m_owner = owner;
    m_held = false;
  }
  if (m_shown || m_held) return;
  // The rest starts again with every move: a hint is for a pointer that stopped.
  m_due = m_owner ? std::optional<Instant>(now + kRest) : std::nullopt;
}

void HoverHint::dismiss() {
  close();
  m_held = m_owner.has_value();
}

void HoverHint::pointer_left() {
  close();
  m_owner.reset();
  m_held = false;
}

std::optional<Instant> HoverHint::step(vc::VantrelController& c, Instant now) {
  if (m_shown) {
    // The runtime may have dropped it; the control may be gone or say something else now.
    const bool current = runtime::overlay_is_open(m_overlay, *m_shown) && m_owner &&
                         hover_hint_owner(c, c.hovered) == m_owner && hint_of(c, *m_owner) == m_text;
    if (!current) {
      close();
      m_owner.reset();
    }
    return std::nullopt;
  }
  if (!m_due) return std::nullopt;
  if (now < *m_due) return m_due;
  m_due.reset();
  // The control may have been rebuilt or moved from under a pointer that stood still.
  if (!m_owner || hover_hint_owner(c, c.hovered) != m_owner) {
    m_owner.reset();
    return std::nullopt;
  }
  m_text = std::string(hint_of(c, *m_owner));
  const float scale = std::max(c.viewport.scale, 0.1f);
  const std::array<float, 2> text = text_size(m_text, scale);
  const vantrel_theme::Theme theme = vantrel_theme::theme();

  runtime::Anchored placement;
  placement.anchor = runtime::AnchorWidget{*m_owner};
  placement.side = runtime::AnchorSide::Below;
  placement.align = runtime::AnchorAlign::Centre;
  placement.gap = 6.0f;
  placement.margins = {8, 8, 8, 8};
  placement.preferred_size = {text[0] + 2 * kPadX, text[1] + 2 * kPadY};
  placement.min_size = placement.preferred_size;
  runtime::OverlaySpec spec;
  spec.placement = placement;
  spec.surface_kind = runtime::SurfaceKind::Surface;
  spec.decoration.fill = theme.menu_fill;
  spec.decoration.decoration = vantrel_widgets::WidgetDecoration::uniform(theme.menu_border, 1.0f, 6.0f);
  spec.corner_radii = {6, 6, 6, 6};
  spec.padding = {kPadX, kPadX, kPadY, kPadY};
  spec.root_input_mode = 0;
  spec.z_base = kHoverHintZBase;
  m_shown = runtime::overlay_open_custom(m_overlay, std::make_unique<HintBuilder>(m_text), std::move(spec));
  return std::nullopt;
}

void HoverHint::close() {
  m_due.reset();
  if (!m_shown) return;
  runtime::overlay_close(m_overlay, *m_shown);
  m_shown.reset();
}

}  // namespace qim::vantrel_overlay::hover_hint
