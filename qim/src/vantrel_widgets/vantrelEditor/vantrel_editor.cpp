#include "vantrel_widgets/vantrelEditor/vantrel_editor.h"

namespace qim::vantrel_widgets::vantrel_editor {

namespace {

Rgba with_alpha(Rgba c, float alpha) {
  c[3] = alpha;
  return c;
}

}  // namespace

VantrelEditor::VantrelEditor() : caret_epoch(std::chrono::steady_clock::now()), clipboard(system_clipboard()), text_engine(glyph_text_engine()), link_opener(system_link_opener()) {
  const vantrel_theme::Theme t = vantrel_theme::theme();
  const Rgba secondary = vantrel_theme::unpack_rgba(t.text_secondary_colour);
  border_style = WidgetDecoration::uniform(t.surface_border, 1.0f, 12.0f);
  focus_border_style = WidgetDecoration::uniform(t.accent, 2.0f, 12.0f);
  background = t.surface_fill;
  selection_colour = with_alpha(t.accent, 0.28f);
  inactive_selection_colour = with_alpha(secondary, 0.22f);
  text_colour = t.text_colour;
  caret_colour = with_alpha(t.accent, 1.0f);
  inactive_caret_colour = with_alpha(secondary, 1.0f);
}

}  // namespace qim::vantrel_widgets::vantrel_editor
