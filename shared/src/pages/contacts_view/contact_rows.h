#pragma once
// The rows of requests and saved contacts: a column of title and detail
// beside a 78-wide column of buttons; and the plain text item of a list.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pages/contacts/contact_records.h"
#include "pages/contacts_view/contacts_page_context.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_icon {
class IconSource;
}

namespace qim_app_shared::pages::contacts {

using qim::vantrel_controller::VantrelController;
using qim::vantrel_controller::WidgetId;

struct ContactRowSpec {
  ContactEntry entry;
  std::string detail_text;
  ContactsPageContext page;
  float detail_height = 0;
};

struct ContactRequestRowSpec {
  ContactEntry entry;
  std::string detail_text;
  ContactsPageContext page;
  float detail_height = 0;
  bool incoming = false;
};

/// Layout props growing with weight 1, and props fixing the given sides.
qim::vantrel_controller::LayoutProps contacts_grow();
qim::vantrel_controller::LayoutProps contacts_exact(std::optional<float> width, std::optional<float> height);
/// A growing column of a title at 14 (line `title_line`, `title_height` high)
/// over a detail at 12/16 `detail_height` high (never negative), `spacing` apart.
WidgetId contacts_texts_column(VantrelController& c, WidgetId row, float spacing, const std::string& title,
                               float title_line, float title_height, const std::string& detail, float detail_height);

/// The title (14/18, 22 high) and detail (12/16, `detail_height` high) column, growing.
WidgetId contact_row_texts_build(VantrelController& c, WidgetId row, const std::string& title,
                                 const std::string& detail, float detail_height);

/// "Accept" and "Decline" for an incoming request, "Cancel" for an outgoing one.
void contact_request_row_build(ContactRequestRowSpec spec, VantrelController& c, WidgetId parent);
/// "Edit" and "Remove" of a saved contact.
void contact_edit_row_build(ContactRowSpec spec, VantrelController& c, WidgetId parent);

/// A plain text item of a list (13/18, secondary colour).
WidgetId contacts_text_item_build(const std::string& text, VantrelController& c, WidgetId parent);

/// A bordered button `width` × `height` with `label` running `action` on every tap.
WidgetId contacts_button_build(VantrelController& c, WidgetId parent, std::string label, float width, float height,
                               std::function<void()> action);

/// The catalog's first icon of `names` (ASCII case ignored), or none.
const qim::vantrel_icon::IconSource* contacts_icon(std::initializer_list<std::string_view> names);

}  // namespace qim_app_shared::pages::contacts
