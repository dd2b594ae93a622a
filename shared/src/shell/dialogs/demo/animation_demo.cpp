/*
 * Builds a dialog body of three widgets, a title, a Lottie animation and a description, and opens
 * it as an application dialog. The body builder inserts the widgets once and returns a hook that
 * positions them by `animation_demo_layout` each time it runs. The layout function keeps no state,
 * so it can be called without a dialog. The same pixel constants feed both the rectangles and the
 * height reserved for the body, so the two have to change together.
 */
#include "shell/dialogs/demo/animation_demo.h"

#include <algorithm>

#include "languages/translate.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_lottie/lottie_source.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelLottie/vantrel_lottie.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::shell::dialogs::demo {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_lottie::VantrelLottie;
using qim::vantrel_widgets::vantrel_text::VantrelText;

// Logical pixels, turned into window units by the layout. Together with two gaps they add up to 28
// + 132 + 52 + 2 * 16 = 244.
constexpr float kTitle = 28, kAnimation = 132, kDescription = 52, kGap = 16, kSide = 24;

// The colour is read from the theme when the widget is made and is not updated here afterwards.
std::unique_ptr<VantrelText> text(std::string_view s, float size, float line) {
  auto t = std::make_unique<VantrelText>(std::string(s));
  t->font_size = size;
  t->line_height = line;
  t->alignment = 2;
  t->wrap = true;
  t->colour = qim::vantrel_theme::theme().text_colour;
  return t;
}

class AnimationDemoBody final : public dlg::DialogBodyBuilder {
 public:
  explicit AnimationDemoBody(languages::Language language) : m_language(language) {}

  dlg::DialogBodyHook build(dlg::OverlayHandle&, dlg::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    // The insertion order, title, animation, description, is also the order of the host's children
    // and of the rectangles the layout returns.
    const WidgetId host = ctx.content_host;
    AnimationDemoContent content;
    content.title = vc::controller_insert_child(
        c, host, {}, {}, text(languages::translate(m_language, texts::common::vantrellottie_demo), 18, 24));
    auto star = std::make_unique<VantrelLottie>(qim::vantrel_lottie::star_lottie());
    star->start_frame = 8;
    star->end_frame = 92;
    star->speed = 0.85f;
    content.animation = vc::controller_insert_child(c, host, {}, {}, std::move(star));
    content.description = vc::controller_insert_child(
        c, host, {}, {}, text(languages::translate(m_language, texts::common::prewarmed_from_app_startup), 13, 18));
    // Tells the dialog the 244 px the stack takes up. The cells are optional, so a context without
    // them is accepted.
    if (ctx.cells) ctx.cells->content_height = kTitle + kAnimation + kDescription + 2 * kGap;
    // Captures the ids by value, because the hook runs long after this call has returned.
    return [content, host](dlg::VantrelController& c, const dlg::DialogBodyFrame&) {
      const auto* entry = vc::controller_entry(c, host);
      // With the host gone there is no width to lay out against, so the widgets are left where
      // they are.
      if (!entry) return;
      const auto rects = animation_demo_layout(entry->assigned_rect.width, c.viewport);
      vc::controller_place_widget(c, content.title, rects[0]);
      vc::controller_place_widget(c, content.animation, rects[1]);
      vc::controller_place_widget(c, content.description, rects[2]);
    };
  }

 private:
  languages::Language m_language;
};

}  // namespace

// The y axis points up and the animation sits on the centre. In pixels the title's centre is at
// (132 + 52 + 32) / 2 = 108, so it spans 94 to 122. The description's centre is at -(28 + 132 +
// 32) / 2 = -96, so it spans -122 to -70. The outer edges are therefore equally far from the
// centre although the two texts differ in height.
std::array<Rect, 3> animation_demo_layout(float body_width, const LayoutContext& ctx) {
  // Width and height are converted separately, as a pixel is a different share of the window on
  // each axis.
  const float a_w = ctx.px_to_units_x(kAnimation), a_h = ctx.px_to_units_y(kAnimation);
  const float t_h = ctx.px_to_units_y(kTitle), d_h = ctx.px_to_units_y(kDescription), g_h = ctx.px_to_units_y(kGap);
  // The texts span the body less 24 px a side, never narrower than the animation.
  const float text_w = std::max(body_width - ctx.px_to_units_x(2 * kSide), a_w);
  return {Rect{0, (a_h + d_h + 2 * g_h) / 2, text_w, t_h}, Rect{0, 0, a_w, a_h},
          Rect{0, -(t_h + a_h + 2 * g_h) / 2, text_w, d_h}};
}

std::shared_ptr<dlg::DialogBodyBuilder> animation_demo_content(languages::Language language) {
  return std::make_shared<AnimationDemoBody>(language);
}

qim::vantrel_overlay::runtime::OverlayId open_animation_demo(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                             languages::Language language) {
  dlg::DialogContent content;
  content.body = animation_demo_content(language);
  // The same 244 px as the body reports, given here so the dialog has its height from the start.
  content.message_min_height = kTitle + kAnimation + kDescription + 2 * kGap;
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace qim_app_shared::shell::dialogs::demo
