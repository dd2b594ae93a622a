#pragma once
// The linked devices page's frame: a header with the title "Devices" and a
// refresh button, and the column of device cards below it. The cards wrap
// their texts at the page's width less the page insets, at most 592.

#include <cstdint>
#include <memory>

#include "languages/language.h"
#include "pages/devices/linked_devices_view.h"
#include "vantrel_controller/display_list/rect.h"

namespace qim_app_shared::pages::devices {

struct LinkedDevicesViews {
  WidgetId header = 0, title = 0, refresh = 0, column = 0;
};

/// Builds the header and the empty card column under `parent`.
LinkedDevicesViews linked_devices_views_build(VantrelController& c, WidgetId parent,
                                              const std::shared_ptr<LinkedDevicesPage>& page, languages::Language language);
/// The text width for a page `page_width` logical pixels wide.
float linked_devices_text_width(float page_width);
/// One frame of the page shown in `area` (window units, 2 across).
void linked_devices_views_sync(VantrelController& c, const LinkedDevicesViews& views, LinkedDevicesPage& page,
                               const qim::vantrel_widgets::Rect& area, languages::Language language);

}  // namespace qim_app_shared::pages::devices
