#include "vantrel_overlay/dialog/progress_body.h"

#include <algorithm>
#include <optional>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_body.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim::vantrel_overlay::dialog {
namespace {

namespace vc = vantrel_controller;
using namespace vantrel_widgets;

constexpr float kColumnSpacing = 18.0f;
constexpr float kSpinnerHeight = 44.0f;
constexpr float kMinWidth = 260.0f;

// The runtime owns this hook through its entry, so the hook keeps only weak
// references to the runtime: a strong one would keep both alive for ever.
struct WeakOverlayHandle {
  std::weak_ptr<runtime::OverlayRuntimeState> runtime;
  std::weak_ptr<runtime::TextSelectionCell> selection;
  std::weak_ptr<runtime::CompletionQueue> completions;
  std::weak_ptr<runtime::DismissalList> dismissals;

  explicit WeakOverlayHandle(const OverlayHandle& h)
      : runtime(h.runtime), selection(h.selection), completions(h.completions), dismissals(h.dismissals) {}
  std::optional<OverlayHandle> lock() const {
    OverlayHandle h{runtime.lock(), selection.lock(), completions.lock(), dismissals.lock()};
    if (!h.runtime) return std::nullopt;
    return h;
  }
};

struct ProgressFrame {
  WeakOverlayHandle handle;
  std::shared_ptr<ProgressState> state;
  ProgressHook hook;
  WidgetId spinner = 0, message = 0, column = 0;

  void operator()(VantrelController& c, const DialogBodyFrame& frame) {
    if (hook) {
      if (auto h = handle.lock()) hook(*h, frame.id);
    }
    {
      std::lock_guard lock(state->mutex);
      vc::controller_set_visible(c, spinner, state->busy);
      auto* text = vc::controller_widget_as<vantrel_text::VantrelText>(c, message);
      if (text && text->text != state->message) {
        text->text = state->message;
        vc::controller_invalidate(c, message);
      }
    }
    const std::optional<float> h = vc::controller_measure_content_height(c, column, frame.available_width);
    if (h && *h > 0.0f) {
      frame.cells->body_height = std::max(*h, 1.0f);
      frame.cells->height_exact = true;
    }
  }
};

class ProgressBodyBuilder final : public DialogBodyBuilder {
 public:
  ProgressBodyBuilder(std::shared_ptr<ProgressState> state, ProgressHook hook)
      : m_state(std::move(state)), m_hook(std::move(hook)) {}

  DialogBodyHook build(OverlayHandle& handle, VantrelController& c, DialogBodyContext& ctx) override {
    const vantrel_theme::Theme theme = vantrel_theme::theme();
    vantrel_flex::FlexLayout layout;
    layout.spacing = kColumnSpacing;
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vantrel_flex::VantrelColumn>(layout));

    SpinnerStyle style;
    style.bright_colour = theme.accent;
    style.bright_colour[3] = 1.0f;
    style.dim_colour = style.bright_colour;
    style.dim_colour[3] = 0.18f;
    style.dot_count = 12;
    style.period = std::chrono::milliseconds(72);
    style.dot_size = 4.5f;
    style.ring_factor = 0.44f;
    style.size = kSpinnerHeight;
    vc::LayoutProps fixed;
    fixed.min_height = fixed.max_height = kSpinnerHeight;
    const WidgetId spinner = vc::controller_insert_child(c, ctx.content_host, {0, 0, 0, 0}, fixed,
                                                         std::make_unique<vantrel_spinner::VantrelSpinner>(style));

    auto text = std::make_unique<vantrel_text::VantrelText>(std::string());
    text->font_size = 16.0f;
    text->line_height = 22.0f;
    text->colour = theme.text_colour;
    const WidgetId message = vc::controller_insert_child(c, ctx.content_host, {0, 0, 0, 0}, {}, std::move(text));

    ctx.cells->width_request = kMinWidth;
    ctx.cells->width_exact = false;
    return ProgressFrame{WeakOverlayHandle(handle), std::move(m_state), std::move(m_hook), spinner, message, ctx.content_host};
  }

 private:
  std::shared_ptr<ProgressState> m_state;
  ProgressHook m_hook;
};

}  // namespace

std::shared_ptr<DialogBodyBuilder> progress_body(std::shared_ptr<ProgressState> state, ProgressHook hook) {
  return std::make_shared<ProgressBodyBuilder>(std::move(state), std::move(hook));
}

}  // namespace qim::vantrel_overlay::dialog
