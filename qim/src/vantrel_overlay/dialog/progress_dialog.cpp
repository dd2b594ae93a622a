#include "vantrel_overlay/dialog/progress_dialog.h"

#include <utility>

namespace qim::vantrel_overlay::dialog {
namespace {

using vantrel_widgets::vantrel_progress::ProgressBody;
using vantrel_widgets::vantrel_progress::ProgressMessageCell;

class ProgressBodyBuilder final : public DialogBodyBuilder {
 public:
  ProgressBodyBuilder(std::shared_ptr<ProgressMessageCell> cell, std::function<void()> tick)
      : m_cell(std::move(cell)), m_tick(std::move(tick)) {}

  DialogBodyHook build(OverlayHandle&, VantrelController& c, DialogBodyContext& ctx) override {
    auto body = std::make_shared<ProgressBody>(c, ctx.content_host, vantrel_widgets::Rect{0, 0, 0, 0}, std::move(m_cell),
                                               std::move(m_tick));
    // The column is the body: the dialog gives it the body's rectangle (the
    // host places nothing, so the message kept an empty one) and measures it.
    if (ctx.main_widget) *ctx.main_widget = body->column();
    return [body](VantrelController& controller, const DialogBodyFrame&) { body->update(controller); };
  }

 private:
  std::shared_ptr<ProgressMessageCell> m_cell;
  std::function<void()> m_tick;
};

}  // namespace

OverlayId open_progress_dialog(const OverlayHandle& handle, runtime::OverlaySpec entry, ProgressDialog description) {
  if (!description.message) description.message = std::make_shared<ProgressMessageCell>();
  DialogContent content;
  content.title = std::move(description.title);
  for (std::optional<DialogButton>& button : description.buttons) {
    if (!button) break;
    content.buttons.push_back(std::move(*button));
  }
  description.buttons.clear();
  content.body = std::make_shared<ProgressBodyBuilder>(std::move(description.message), std::move(description.tick));
  content.message_size = 72;
  content.message_min_height = 72;
  content.margins = runtime::Insets{24, 24, 24, 24};
  content.explicit_size.reset();
  content.min_size = std::array<float, 2>{240, 0};
  content.max_size = std::array<float, 2>{480, 0};
  content.padding.reset();
  content.title_size = 15;
  content.has_title = true;
  content.has_buttons = true;
  content.wrap_buttons = true;
  content.size_mode = DialogSizeMode::Content;
  return overlay_open_dialog(handle, std::move(entry), std::move(content));
}

}  // namespace qim::vantrel_overlay::dialog
