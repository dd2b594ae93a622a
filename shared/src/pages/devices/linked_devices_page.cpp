#include "pages/devices/linked_devices_page.h"

#include <algorithm>

#include "base/fatal.h"
#include "languages/translate.h"
#include "pages/wellbeing/shell_rows/devices_reload.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::devices {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

LinkedDevicesViews linked_devices_views_build(VantrelController& c, WidgetId parent,
                                              const std::shared_ptr<LinkedDevicesPage>& page, languages::Language language) {
  const auto& theme = qim::vantrel_theme::theme();
  const float row = theme.row_height;
  LinkedDevicesViews v;
  vw::vantrel_flex::FlexLayout header_layout;
  header_layout.vertical = false;
  header_layout.spacing = 12.0f;
  vc::LayoutProps header_props;
  header_props.min_height = header_props.max_height = row;
  v.header = vc::controller_insert_child(c, parent, {}, header_props,
                                         std::make_unique<vw::vantrel_flex::VantrelRow>(header_layout));
  auto title = std::make_unique<vw::vantrel_text::VantrelText>(
      std::string(languages::translate(language, texts::settings::devices)));
  title->font_size = 16.0f;
  title->line_height = 20.0f;
  title->colour = theme.text_colour;
  vc::LayoutProps title_props;
  title_props.flex = 1.0f;
  title_props.min_height = title_props.max_height = row;
  v.title = vc::controller_insert_child(c, v.header, {}, title_props, std::move(title));
  const auto* icon = qim::vantrel_icon::icon_catalog_find("refresh");
  if (!icon) qim::fatal("refresh icon must be registered");
  auto refresh = std::make_unique<vw::vantrel_button::VantrelButton>();
  refresh->icon = icon;
  refresh->icon_only = true;
  refresh->accessible_name = std::string(languages::translate(language, texts::common::refresh));
  refresh->icon_size = {24.0f, 24.0f};
  refresh->on_tap = [reload = wellbeing::account_devices_reload(page->account)](const auto&) { reload(); };
  vc::LayoutProps square;
  square.min_width = square.max_width = square.min_height = square.max_height = row;
  v.refresh = vc::controller_insert_child(c, v.header, {}, square, std::move(refresh));
  vw::vantrel_flex::FlexLayout column_layout;
  column_layout.spacing = 12.0f;
  column_layout.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  vc::LayoutProps column_props;
  column_props.min_height = 320.0f;
  v.column = vc::controller_insert_child(c, parent, {}, column_props,
                                         std::make_unique<vw::vantrel_flex::VantrelColumn>(column_layout));
  return v;
}

float linked_devices_text_width(float page_width) {
  return std::max(1.0f, std::clamp(page_width - 40.0f, 0.0f, 620.0f) - 28.0f);
}

void linked_devices_views_sync(VantrelController& c, const LinkedDevicesViews& views, LinkedDevicesPage& page,
                               const qim::vantrel_widgets::Rect& area, languages::Language language) {
  const float scale = std::max(c.viewport.scale, 1e-6f);
  const float page_width = area.width * 0.5f * c.viewport.width / scale;
  linked_devices_page_sync(page, c, views.column, linked_devices_text_width(page_width), language);
}

}  // namespace qim_app_shared::pages::devices
