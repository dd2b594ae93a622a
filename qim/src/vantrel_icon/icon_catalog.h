#pragma once
// The process-wide catalog of named icons that pages and drawers look up.

#include <span>
#include <string_view>

#include "base/error.h"
#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_icon {

/// The program's 68 carried icons, in registration order.
std::span<const IconSource* const> builtin_icon_catalog();

/// Stores the catalog once; registering the same list again succeeds, any
/// other list fails and the stored one stays.
Result<void> icon_catalog_register(std::span<const IconSource* const> icons);
/// First icon whose name equals `name` with ASCII letters folded; nothing when
/// no catalog is registered or the name is unknown.
const IconSource* icon_catalog_find(std::string_view name);

}  // namespace qim::vantrel_icon
