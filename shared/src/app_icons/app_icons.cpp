/*
 * Joins the framework's icon records and the application's own into one list, built on the first
 * call, which both the lookup by name and the registration read, so the two work on the same
 * records in the same order.
 */
#include "app_icons/app_icons.h"

#include <vector>

#include "app_icons/app_drawings.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_icon/icon_drawing.h"

namespace qim_app_shared::app_icons {

namespace vi = qim::vantrel_icon;

std::span<const vi::IconSource* const> app_icon_catalog() {
  // Kept for the whole run, as the records are: the catalog refers to it.
  static const auto* const icons = [] {
    const auto framework = vi::builtin_icon_catalog();
    const auto own = vi::icon_records(app_drawings());
    auto* const all = new std::vector<const vi::IconSource*>(framework.begin(), framework.end());
    all->insert(all->end(), own.begin(), own.end());
    return all;
  }();
  return *icons;
}

const vi::IconSource* app_icon(std::string_view name) {
  // A linear scan in list order, so of two icons sharing a name the framework's would win.
  for (const vi::IconSource* icon : app_icon_catalog()) {
    if (icon->name() == name) return icon;
  }
  return nullptr;
}

qim::Result<void> register_app_icons() { return vi::icon_catalog_register(app_icon_catalog()); }

}  // namespace qim_app_shared::app_icons
