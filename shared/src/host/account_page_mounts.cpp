/*
 * Registers a factory in the shell's mount table, at the linked devices page's index. When the
 * factory runs it builds an empty page root, a column inside that root and the page's widgets
 * inside the column. The sync callback it returns first arranges the root for the given rectangle,
 * then refreshes the widgets. The language is copied at registration, so a mounted page keeps that
 * language.
 */
#include "host/account_page_mounts.h"

#include "pages/devices/linked_devices_page.h"
#include "ui_common/page_root.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::host {

namespace sp = shell::pages;
namespace uc = ui_common;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

void add_account_page_mounts(sp::PageViewsInputs& inputs, const pages::account_flow::AccountFlowCells& cells) {
  const languages::Language language = inputs.language;
  inputs.mounts[std::uint8_t(uc::PageKind::LinkedDevices)] = [page = cells.devices, language](
                                                                 vc::VantrelController& c, const sp::Rect& area) {
    sp::MountedPage mounted{.parts = uc::empty_page_root(c, area)};
    // The page root stretches only flexible children: the header and the
    // device cards go into a column that fills it, inside the page's margins.
    vc::LayoutProps fill;
    fill.flex = 1.0f;
    const vc::WidgetId column =
        vc::controller_insert_child(c, mounted.parts.content, {}, fill,
                                    std::make_unique<vw::vantrel_flex::VantrelColumn>(vw::vantrel_flex::FlexLayout::page_column()));
    // The sync callback holds a share of the views, which keeps them alive after this factory has
    // returned.
    auto views = std::make_shared<pages::devices::LinkedDevicesViews>(
        pages::devices::linked_devices_views_build(c, column, page, language));
    const auto root = mounted.parts;
    mounted.sync = [views, page, language, root](vc::VantrelController& c, const sp::Rect& rect) {
      qim::vantrel_templates::template_arrange(root, c, rect);
      pages::devices::linked_devices_views_sync(c, *views, *page, rect, language);
    };
    return mounted;
  };
}

}  // namespace qim_app_shared::host
