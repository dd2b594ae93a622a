#pragma once
// A small dialog that plays the carried star animation between a title and
// an explanation, to show the framework's Lottie widget at work.

#include <array>
#include <cstdint>

#include "languages/language.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::shell::dialogs::demo {

using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::WidgetId;

/// The three widgets of the dialog's body.
struct AnimationDemoContent {
  WidgetId title = 0, animation = 0, description = 0;
};

/// Rectangles (relative to the body's centre) of the title, the animation and
/// the description in a body `body_width` window units wide.
std::array<Rect, 3> animation_demo_layout(float body_width, const LayoutContext& ctx);

/// The body: mounts the three widgets under the dialog's content host and
/// places them at every layout.
std::shared_ptr<qim::vantrel_overlay::dialog::DialogBodyBuilder> animation_demo_content(languages::Language language);

/// Opens the dialog; answers its id.
qim::vantrel_overlay::runtime::OverlayId open_animation_demo(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                             languages::Language language);

}  // namespace qim_app_shared::shell::dialogs::demo
