/*
 * Fixes the folder name for calendar copies and leaves file naming and account checks to the
 * shared helper.
 */
#include "core/calendar_copy/copy_file/copy_path.h"

#include "core/account_store/private_store.h"

namespace qim_app_shared::core::calendar_copy {

tl::expected<std::filesystem::path, std::string> calendar_copy_path(std::string_view account) {
  return account_store::account_store_path("calendar_copy", account);
}

}  // namespace qim_app_shared::core::calendar_copy
