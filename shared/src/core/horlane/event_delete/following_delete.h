#pragma once
// Deleting an occurrence with all that follow it. The request's identity is
// derived from what is deleted, so that repeating the same deletion after an
// unclear outcome is the same request to the service.

#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client.h"

namespace qim_app_shared::core::horlane::event_delete {

struct FollowingDeletionRequest {
  std::string calendar_id;
  std::string series_id;
  std::string occurrence_start;
  std::string series_revision;
};

/// A compact JSON array of the texts, written by the byte-exact writer of
/// journaled records so that the bytes never change between versions.
std::string canonical_json_texts(const std::vector<std::string>& texts);
/// The identity of deleting `request` as `user_id`, or "Invalid recurrence
/// deletion" for an incomplete request or a revision that is not a positive
/// decimal count.
qim::Result<std::string> following_deletion_identity(const std::string& user_id, const FollowingDeletionRequest& request);
/// Sends the deletion; the series' master row as the service now has it.
qim::Result<Texts> delete_recurring_following(HorlaneClient client, const FollowingDeletionRequest& request);

}  // namespace qim_app_shared::core::horlane::event_delete
