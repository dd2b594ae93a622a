#pragma once
// The changes a user makes to a relationship, as typed requests: answering,
// sending and withdrawing contact requests, saving an address-book contact,
// muting, blocking and their undoing. Each is sent once with the request id
// the caller gives, so a retried change is known to the service as the same.

#include <string>
#include <variant>

#include "core/kdSockets/service_error.h"
#include "core/relationships/relationships_client.h"

namespace qim_app_shared::core::relationships {

/// Whom a change is about: a kind ("user", "external_email",
/// "external_phone") and its key in that kind.
struct RelationshipSubject {
  std::string kind;
  std::string value;
};

struct AcceptContactRequest {
  std::string request_id;
};
struct DeclineContactRequest {
  std::string request_id;
};
/// A contact request to the user with this user name.
struct RequestContact {
  std::string username;
};
/// Removes a contact, or withdraws a request sent to the subject.
struct RemoveContact {
  RelationshipSubject subject;
};
/// Creates or edits an address-book contact entered by hand.
struct SaveContact {
  RelationshipSubject subject;
  std::string display_name;
  std::string notes;
  /// A JSON array of texts.
  std::string tags_json;
};
/// Mutes with no end.
struct MuteSubject {
  RelationshipSubject subject;
};
struct UnmuteSubject {
  RelationshipSubject subject;
};
struct BlockSubject {
  RelationshipSubject subject;
  std::string reason;
};
struct UnblockSubject {
  RelationshipSubject subject;
};

using RelationshipChange = std::variant<AcceptContactRequest, DeclineContactRequest, RequestContact, RemoveContact,
                                        SaveContact, MuteSubject, UnmuteSubject, BlockSubject, UnblockSubject>;

/// Sends `change` tagged with `request_id`.
kd_sockets::ServiceResult<void> relationships_change(const RelationshipsClient& client,
                                                     const RelationshipChange& change, std::string request_id);

}  // namespace qim_app_shared::core::relationships
