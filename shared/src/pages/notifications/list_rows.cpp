/*
 * Makes the text widgets for list rows and the fixed-height rows that hold a single status or
 * message line. Both row kinds go through one helper and differ only in height, 56 or 92 px.
 */
#include "pages/notifications/list_rows.h"

#include "vantrel_theme/theme.h"

namespace qim_app_shared::pages::notifications {
namespace {

// Equal minimum and maximum heights pin the row, so its height does not depend on the text. The
// colour is read from the theme when the row is made; an existing row keeps the old one.
vl::RowDescription fixed_text_row(std::string text, float height) {
  vl::RowDescription row;
  row.row = list_text(std::move(text), 12, 16, qim::vantrel_theme::theme().text_secondary_colour);
  row.props.min_height = row.props.max_height = height;
  return row;
}

}  // namespace

std::unique_ptr<qim::vantrel_widgets::vantrel_text::VantrelText> list_text(std::string text, float size,
                                                                          float line_height, std::uint32_t colour,
                                                                          bool bold) {
  auto t = std::make_unique<qim::vantrel_widgets::vantrel_text::VantrelText>(std::move(text));
  t->font_size = size;
  t->line_height = line_height;
  t->colour = colour;
  t->emphasis = bold;
  return t;
}

vl::RowDescription list_status_row(std::string text) { return fixed_text_row(std::move(text), 56); }
vl::RowDescription list_message_row(std::string text) { return fixed_text_row(std::move(text), 92); }

}  // namespace qim_app_shared::pages::notifications
