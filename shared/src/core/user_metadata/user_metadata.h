#pragma once
// Each user's small metadata document: one JSON object in secure storage that
// several features keep their own members in. It is read strictly (one
// object, no repeated member) and written compact with members in byte order.
// A writer takes the metadata lock for the whole read-modify-write and always
// starts from the stored document, so other features' members survive.

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::user_metadata {

inline constexpr const char* kUserMetadataKeyPrefix = "tavikcal.user_metadata.";

/// The document: always a JSON object, its members in byte order.
using UserMetadata = nlohmann::json;

/// Held by every writer of a document for its whole read-modify-write.
std::mutex& user_metadata_lock();

/// The signed-in user's id as stored, when the login identifier, token and
/// user id are all present; nothing otherwise.
std::optional<std::string> current_user_uuid();

/// The stored document of `user`; an empty object when none is stored.
/// Fails with "User metadata needs an account" for a blank user, with the
/// storage's error, or with the reader's error for anything but one object.
qim::Result<UserMetadata> load_user_metadata(kd_sockets::SecureStorage& storage, const std::string& user);
/// Parses a stored text strictly (see above).
qim::Result<UserMetadata> parse_user_metadata(const std::string& text);
/// The compact text of `document`.
std::string user_metadata_to_json(const UserMetadata& document);
/// Stores `document` as `user`'s.
qim::Result<void> store_user_metadata(kd_sockets::SecureStorage& storage, const std::string& user,
                                      const UserMetadata& document);

}  // namespace qim_app_shared::core::user_metadata
