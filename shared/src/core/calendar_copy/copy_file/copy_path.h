#pragma once
// Where an account's saved copy lives.

#include <filesystem>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace qim_app_shared::core::calendar_copy {

/// The copy's file for `account` ("calendar_copy" folder); "storage" without
/// a data folder, "account" for a blank account name.
tl::expected<std::filesystem::path, std::string> calendar_copy_path(std::string_view account);

}  // namespace qim_app_shared::core::calendar_copy
