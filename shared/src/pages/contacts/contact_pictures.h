#pragma once
// The accepted contacts' pictures, fetched in the background after lists
// were applied: at most eight downloads at once, the results applied in one
// locked pass, and only while no newer outcome has replaced the lists.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pages/contacts/contacts_state.h"

namespace qim_app_shared::pages::contacts {

inline constexpr std::size_t kPictureFetchesAtOnce = 8;

struct ContactPictureRequest {
  std::string user;
  std::string address;
  std::string token;
  std::string header = "x-tavik-token";
};

/// The accepted contacts whose picture is pending and absent, in list order.
std::vector<ContactPictureRequest> contacts_picture_requests(const ContactsPageState& state);

/// Starts the picture load when none runs and some contact needs one.
void contacts_profile_load_start(const ContactsHandles& handles);

/// What one fetch brought: the user and the bytes, or nothing on failure.
struct ContactPictureResult {
  std::string user;
  std::optional<std::string> bytes;
};

/// Applies fetched pictures when the state's revision is still `revision`;
/// a failed fetch ends its contact's pending state too. True when anything changed.
bool contacts_apply_pictures(ContactsPageState& state, std::uint64_t revision,
                             const std::vector<ContactPictureResult>& results);

}  // namespace qim_app_shared::pages::contacts
