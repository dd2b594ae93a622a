/*
 * Builds the specs for the about, terms and privacy dialogs and passes them to the shared document
 * dialog. Text comes from about_document with the version filled in, labels from the translation
 * table in the frame's language. Buttons appear in the order they are pushed, with Close last.
 */
#include "shell/dialogs/about/about_dialog.h"

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "md_dialog/document_dialog.h"
#include "shell/dialogs/about/feedback/feedback_dialog.h"
#include "shell/dialogs/about/licences/licences_dialog.h"
#include "shell/dialogs/about/snapshot/signed_in_snapshot.h"
#include "texts/text_ids.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;

constexpr float kDocumentWidth = 520.0f;
constexpr std::string_view kTitleJoin = " \u00b7 ";

// Every button made here closes its dialog. With an empty action nothing else is attached, which
// is how Close is built; otherwise the action gets only the overlay handle, and the two ids are
// dropped.
md_dialog::DocumentButton button(std::string label, std::function<void(const OverlayHandle&)> action, bool gated) {
  md_dialog::DocumentButton b;
  b.button.label = std::move(label);
  b.button.closes = true;
  if (action) {
    b.button.action = [action = std::move(action)](OverlayHandle& h, dlg::OverlayId, dlg::WidgetId) { action(h); };
  }
  b.gated = gated;
  return b;
}

}  // namespace

// `language` picks the document, while title and buttons follow the UI language. The two differ
// once a reader of a translated policy asks for the English one.
void about_show_policy(const OverlayHandle& overlay, DocumentKind kind, languages::Language language) {
  const languages::Language ui = languages::frame_language();
  std::string title = std::string(languages::translate(
      ui, kind == DocumentKind::Terms ? texts::navigation::terms_and_conditions : texts::navigation::privacy_policy));
  // With a German UI and the English terms, the title is the German one, then " · " and the German
  // wording for "English version".
  if (language == kEnglish && ui != kEnglish)
    title += std::string(kTitleJoin) + std::string(languages::translate(ui, texts::additional::english_version));
  md_dialog::DocumentDialogSpec spec;
  spec.title = about_apply_version(title);
  spec.text = about_apply_version(about_document(kind, language));
  spec.width = kDocumentWidth;
  // Close is marked as gated for both kinds, but only the terms turn the gate on.
  spec.read_gate = kind == DocumentKind::Terms;
  // The English document gets no such button, so the chain of dialogs ends there. `kind` is
  // captured by value because the action runs after this function has returned.
  if (language != kEnglish) {
    spec.buttons.push_back(button(
        std::string(languages::translate(ui, texts::additional::english_version)),
        [kind](const OverlayHandle& h) { about_show_policy(h, kind, kEnglish); }, false));
  }
  spec.buttons.push_back(button(std::string(languages::translate(ui, texts::common::close)), {}, true));
  md_dialog::document_dialog_open(overlay, std::move(spec));
}

void about_dialog_open(const OverlayHandle& overlay) {
  const languages::Language ui = languages::frame_language();
  md_dialog::DocumentDialogSpec spec;
  spec.title = about_apply_version(std::string(languages::translate(ui, texts::navigation::about)));
  spec.text = about_apply_version(about_document(DocumentKind::About, ui));
  spec.width = kDocumentWidth;
  spec.buttons.push_back(button(
      std::string(languages::translate(ui, texts::common::licences)),
      [](const OverlayHandle& h) { licences::licences_list_show(h); }, false));
  // Feedback is placed between Licences and Close, and is left out when there is no signed-in
  // snapshot at this moment.
  if (signed_in_snapshot()) {
    spec.buttons.push_back(button(
        std::string(languages::translate(ui, texts::feedback::feedback)),
        [](const OverlayHandle& h) { feedback::feedback_dialog_show(h); }, false));
  }
  spec.buttons.push_back(button(std::string(languages::translate(ui, texts::common::close)), {}, true));
  md_dialog::document_dialog_open(overlay, std::move(spec));
}

}  // namespace qim_app_shared::shell::dialogs::about
