/*
 * Asks for a public handle in a dialog and hands the accepted one to the save. The input, the
 * confirm button and the unsaved-input check work on one shared HandleChooser: typing updates its
 * text, confirming validates that text. The confirm button and the body own the chooser, while the
 * input and the unsaved-input check hold weak references, so it ends with the dialog's content.
 * The rows and session are the ones captured when the dialog opened, so later edits on the page
 * are not part of this save.
 */
#include "pages/profile/public_details/handle_chooser.h"

#include "languages/ui_text.h"
#include "core/public_identity/identity_text_rules.h"
#include "pages/profile/public_details/public_details_save.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using languages::ui_text;

// Builds the prompt and the input, and keeps the chooser alive for as long as the dialog holds
// this body.
class HandleChooserBody final : public dlg::DialogBodyBuilder {
 public:
  explicit HandleChooserBody(std::shared_ptr<HandleChooser> chooser) : m_chooser(std::move(chooser)) {}
  dlg::DialogBodyHook build(dlg::OverlayHandle&, vc::VantrelController& c, dlg::DialogBodyContext& ctx) override {
    vw::vantrel_flex::FlexLayout layout;
    layout.spacing = 10.0f;
    layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
    // Replaces the widget behind the host id with a column, so the same id serves as the parent of
    // the children below.
    vc::controller_replace_widget(c, ctx.content_host, std::make_unique<vw::vantrel_flex::VantrelColumn>(layout));
    const dlg::WidgetId column = ctx.content_host;
    *ctx.main_widget = column;
    auto text = std::make_unique<vw::vantrel_text::VantrelText>(ui_text(texts::additional::choose_a_unique_handle));
    text->font_size = qim::vantrel_theme::theme().body_text_size;
    text->colour = qim::vantrel_theme::theme().text_colour;
    text->wrap = true;
    vc::controller_insert_child(c, column, {}, {}, std::move(text));
    auto input = std::make_unique<vw::vantrel_text_input::VantrelTextInput>();
    input->font_size = 18.0f;
    input->placeholder = ui_text(texts::additional::public_handle_example);
    input->set_text(m_chooser->handle_text);
    // A weak reference, so the input does not prolong the chooser's life; text arriving after the
    // chooser is gone is dropped.
    input->on_change = [chooser = std::weak_ptr(m_chooser)](const std::string& typed) {
      if (auto c = chooser.lock()) c->handle_text = typed;
    };
    vc::LayoutProps p;
    p.min_height = p.max_height = qim::vantrel_theme::theme().input_height;
    ctx.navigation = {vc::controller_insert_child(c, column, {}, p, std::move(input))};
    // Measures the column at the width of the current frame, because the wrapped prompt gets
    // taller as the dialog narrows. When there is no positive height yet, the cells keep their
    // previous values.
    return [column](vc::VantrelController& c, const dlg::DialogBodyFrame& frame) {
      const auto h = vc::controller_measure_content_height(c, column, frame.available_width);
      if (h && *h > 0.0f) {
        frame.cells->body_height = *h;
        frame.cells->height_exact = true;
      }
    };
  }

 private:
  std::shared_ptr<HandleChooser> m_chooser;
};

}  // namespace

// Validates the text as it stands now and sends the validator's result, not the raw input, to the
// save.
bool handle_chooser_confirm(HandleChooser& chooser) {
  const auto language = languages::frame_language();
  auto handle = core::public_identity::validate_public_handle(chooser.handle_text, language);
  if (!handle) {
    if (chooser.handles.overlay.runtime) {
      sign_in_dialogs::sign_in_message_dialog_show(chooser.handles.overlay, ui_text(texts::additional::public_handle),
                                                   handle.error().message);
    }
    return false;
  }
  // A copy, so the chooser's own rows are left without the chosen handle.
  ProfileRows rows = chooser.rows;
  rows.chosen_handle = std::move(*handle);
  // This returns nothing and shows its own dialog when it cannot start, so the true below means
  // handed over, not started.
  public_details_save_start(chooser.handles, chooser.session, std::move(rows));
  if (chooser.dialog && chooser.handles.overlay.runtime) qim::vantrel_overlay::runtime::overlay_close(chooser.handles.overlay, *chooser.dialog);
  return true;
}

void handle_chooser_open(const ProfileHandles& handles, core::kd_core::SessionSnapshot session, ProfileRows rows) {
  auto chooser = std::make_shared<HandleChooser>();
  chooser->handles = handles;
  chooser->session = std::move(session);
  // Must be read before the rows are moved on the next line. Without an identity the input starts
  // empty.
  chooser->handle_text = rows.public_identity ? rows.public_identity->handle : std::string();
  chooser->rows = std::move(rows);
  // With no overlay runtime there is nowhere to show the dialog: the chooser is dropped and
  // nothing is saved.
  if (!handles.overlay.runtime) return;
  dlg::DialogContent content;
  content.title = ui_text(texts::additional::choose_your_public_handle);
  content.has_title = true;
  content.body = std::make_shared<HandleChooserBody>(chooser);
  dlg::DialogButton cancel;
  cancel.label = ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton confirm;
  confirm.label = ui_text(texts::additional::choose_handle_and_save);
  confirm.is_default = true;
  // Confirm does not set closes, unlike Cancel: an invalid handle has to leave the dialog open,
  // and handle_chooser_confirm closes it after a valid one.
  confirm.action = [chooser](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) { handle_chooser_confirm(*chooser); };
  content.buttons = {std::move(cancel), std::move(confirm)};
  content.has_buttons = true;
  // A handle typed but not yet chosen is lost when the window closes: it
  // asks first. Once chosen, the chooser closes and the save holds it.
  auto spec = dlg::application_dialog_spec();
  // Compares with the text at opening, not with whether anything was typed. Opened with "river",
  // "river2" makes closing ask first, and going back to "river" lets it close without a question.
  spec.unsaved_input = [chooser = std::weak_ptr(chooser), opened = chooser->handle_text] {
    const auto open = chooser.lock();
    return open && open->handle_text != opened;
  };
  // The id is stored after the button's action was built; the action still sees it because both
  // share the chooser.
  chooser->dialog = dlg::overlay_open_dialog(handles.overlay, std::move(spec), std::move(content));
}

}  // namespace qim_app_shared::pages::profile
