/*
 * Applies one `DismissSync` to the controller: first the drawer's visibility, then its dismiss
 * button. A tap on the button does not touch the controller here; it goes through the shared
 * drawer state by `drawer_dismiss`.
 */
#include "vantrel_widgets/vantrelDrawer/dismiss_sync.h"

#include <algorithm>
#include <memory>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/invalidation.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelDrawer/dismiss/drawer_dismiss_button.h"

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

std::unique_ptr<dismiss::DrawerDismissButton> build_button(const DismissConfig& config, const DrawerSharedRef& shared) {
  vantrel_button::VantrelButton b;
  b.style = dismiss_style_with_overrides(config.style);
  b.icon = config.icon;
  b.icon_only = true;
  b.accessible_name = config.name;
  b.enabled = true;
  b.activation_mode = vantrel_button::ActivationMode::Normal;
  // The icon never exceeds its box: 40 in a box of 28 becomes 28. The inner max keeps the upper
  // bound from falling below 0, which `std::clamp` does not allow.
  const float icon = std::clamp(config.icon_inner_size, 0.0f, std::max(config.icon_box, 0.0f));
  b.icon_size = {icon, icon};
  // Weak: the drawer keeps the shared state; a button outliving it does nothing.
  b.on_tap = [weak = std::weak_ptr<DrawerShared>(shared)](const Rect&) {
    if (auto s = weak.lock()) drawer_dismiss(*s);
  };
  return std::make_unique<dismiss::DrawerDismissButton>(std::move(b), config.icon_box, config.icon_inner_size);
}

}  // namespace

vantrel_button::ButtonStyle dismiss_style_with_overrides(vantrel_button::ButtonStyle style) {
  // The hover style alone decides whether the theme fills anything in.
  if (style.hover_style) return style;
  const vantrel_theme::Theme t = vantrel_theme::theme();
  style.hover_style = vantrel_button::StateOverride{.colour = t.control_fill_active, .alpha = 0.6f};
  style.pressed_style = vantrel_button::StateOverride{.colour = t.control_fill_active, .alpha = 1.0f};
  return style;
}

void run_dismiss_sync(vantrel_controller::VantrelController& c, WidgetId drawer, DismissSync sync) {
  namespace vc = vantrel_controller;
  if (sync.close) vc::controller_set_visible(c, drawer, false);
  if (sync.rebuild) {
    if (sync.config.show) {
      auto button = build_button(sync.config, sync.shared);
      // A remembered id may no longer have an entry, in which case a new button is inserted.
      // Replacing in place keeps the id, so the drawer needs no update.
      if (sync.dismiss_button && vc::controller_entry(c, *sync.dismiss_button)) {
        vc::controller_replace_widget(c, *sync.dismiss_button, std::move(button));
        // An earlier sync with `show` off may have hidden this entry.
        vc::controller_set_visible(c, *sync.dismiss_button, true);
      } else {
        // Inserted with an empty rectangle; the drawer is marked dirty below so that layout can
        // place it.
        const WidgetId id = vc::controller_insert_child(c, drawer, Rect{}, {}, std::move(button));
        // The drawer is fetched after the insert, so no pointer is held across that change. An id
        // of 0 is not recorded.
        if (auto* d = vc::controller_widget_as<VantrelDrawer>(c, drawer); d && id != 0) {
          d->dismiss_button = id;
          vc::controller_invalidate(c, drawer);
        }
      }
      vc::controller_mark_dirty(c, drawer);
    } else if (sync.dismiss_button) {
      // Hidden rather than removed, so a later rebuild can reuse the entry.
      vc::controller_set_visible(c, *sync.dismiss_button, false);
    }
  }
  sync.shared.reset();
}

}  // namespace qim::vantrel_widgets::vantrel_drawer
