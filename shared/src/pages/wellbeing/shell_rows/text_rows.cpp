/*
 * Reduces a text to its trimmed, non-empty lines and mounts them as one wrapping text widget under
 * a parent.
 */
#include "pages/wellbeing/shell_rows/text_rows.h"

#include "base/unicode_space.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::wellbeing {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_text::VantrelText;

std::string multiline_text(std::string_view text) {
  std::string out;
  while (true) {
    const auto end = text.find('\n');
    const std::string_view line = qim::trim_unicode_space(text.substr(0, end));
    if (!line.empty()) {
      // The separator is added only once something has been kept, so blank lines at the start
      // leave no gap.
      if (!out.empty()) out += '\n';
      out += line;
    }
    // This must come before remove_prefix: npos + 1 wraps to zero, so nothing would be removed and
    // the last line would repeat forever.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

vc::WidgetId mount_multiline_text(vc::VantrelController& c, vc::WidgetId parent, std::string_view text) {
  auto t = std::make_unique<VantrelText>(multiline_text(text));
  t->font_size = 14.0f;
  t->line_height = 20.0f;
  t->colour = qim::vantrel_theme::theme().text_colour;
  // A long line (an e-mail address on a narrow window) wraps rather than
  // running past the page.
  t->wrap = true;
  return vc::controller_insert_child(c, parent, {}, {}, std::move(t));
}

}  // namespace qim_app_shared::pages::wellbeing
