#pragma once
// The process-wide catalog of named icons that pages and drawers look up.

#include <span>
#include <string_view>

#include "base/error.h"
#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_icon {

/// The icons the framework's own widgets look up, in registration order. An
/// application registers them followed by its own (icon_records of a table it
/// carries), as one list.
std::span<const IconSource* const> builtin_icon_catalog();

/// Stores the catalog once; registering the same list again succeeds, any
/// other list fails and the stored one stays.
Result<void> icon_catalog_register(std::span<const IconSource* const> icons);
/// First icon whose name equals `name` with ASCII letters folded; nothing when
/// no catalog is registered or the name is unknown.
const IconSource* icon_catalog_find(std::string_view name);

}  // namespace qim::vantrel_icon
