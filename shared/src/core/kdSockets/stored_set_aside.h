#pragma once
// The entries of the secure storage this process found it could not open
// (damaged, or sealed under a key that is gone) and set aside. A read says so
// once, and the next one finds nothing: this record keeps it for the pages
// that must tell the user why they start empty.

#include <initializer_list>
#include <string>
#include <string_view>

namespace qim_app_shared::core::kd_sockets {

void note_stored_entry_set_aside(const std::string& key);
bool stored_entry_set_aside(std::string_view key);
/// Whether an entry other than those named was set aside.
bool other_stored_entry_set_aside(std::initializer_list<std::string_view> besides);

}  // namespace qim_app_shared::core::kd_sockets
