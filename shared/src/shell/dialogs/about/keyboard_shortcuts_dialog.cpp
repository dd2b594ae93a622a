/*
 * Builds one text line per entry of the app bar's shortcut table and shows them joined in a
 * message dialog with a Close button. Because the lines are made from the table on each opening, a
 * shortcut added there appears here without further change.
 */
#include "shell/dialogs/about/keyboard_shortcuts_dialog.h"

#include "languages/translate.h"
#include "languages/ui_text.h"
#include "shell/pages/app_bar/keyboard_shortcuts.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/message_content.h"

namespace qim_app_shared::shell::dialogs::about {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace app_bar = shell::app_bar;

// An en dash with a space on either side.
constexpr std::string_view kKeysApart = " \u2013 ";

}  // namespace

std::vector<std::string> keyboard_shortcut_lines(languages::Language language) {
  std::vector<std::string> lines;
  for (const app_bar::KeyboardShortcut& s : app_bar::keyboard_shortcuts()) {
    lines.push_back(app_bar::keyboard_shortcut_keys(s, language) + std::string(kKeysApart) +
                    std::string(languages::translate(language, app_bar::keyboard_shortcut_name(s))));
  }
  return lines;
}

void keyboard_shortcuts_dialog_open(const qim::vantrel_overlay::runtime::OverlayHandle& overlay) {
  // Read once, so the lines, the title and the button share one language.
  const languages::Language ui = languages::frame_language();
  std::string text;
  for (const std::string& line : keyboard_shortcut_lines(ui)) {
    // Breaks go between lines only; three shortcuts give two breaks and no blank line at the end.
    if (!text.empty()) text += '\n';
    text += line;
  }
  std::vector<dlg::DialogButton> buttons;
  buttons.push_back(dlg::dialog_button(std::string(languages::translate(ui, texts::common::close)), {}, true));
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(),
                           dlg::message_dialog_content(std::string(languages::translate(ui, texts::program::keyboard_shortcuts)),
                                                       std::move(text), std::move(buttons)));
}

}  // namespace qim_app_shared::shell::dialogs::about
