#include "vantrel_widgets/vantrelCalendar/nav_buttons/nav_buttons.h"

#include "vantrel_icon/icon_catalog.h"

namespace qim::vantrel_widgets::vantrel_calendar {

void day_nav_button(vantrel_button::VantrelButton& button, std::string label, std::string_view icon_name) {
  button = vantrel_button::VantrelButton::with_label(std::move(label));
  // The theme may have changed since the button type last read it.
  button.style = vantrel_button::ButtonStyle::bordered_from_theme();
  button.icon_only = true;
  button.icon_size = {24.0f, 24.0f};
  button.icon = vantrel_icon::icon_catalog_find(icon_name);
}

void set_text_if_changed(std::string& stored, std::string_view text) {
  if (stored != text) stored.assign(text);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
