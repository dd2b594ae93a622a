/*
 * Turns a typed relationship change into one service operation with its arguments in a fixed
 * order, and sends it. The type of the change selects the operation, the request id is added last,
 * and the shared client call does the sending. A successful reply is not read further, and a
 * failure is converted to a service error.
 */
#include "core/relationships/relationship_changes.h"

namespace qim_app_shared::core::relationships {
namespace {

struct Call {
  std::string_view operation;
  Texts arguments;
};

Texts subject_texts(const RelationshipSubject& subject) { return {subject.kind, subject.value}; }

Texts with(Texts texts, std::string more) {
  texts.push_back(std::move(more));
  return texts;
}

// std::visit requires an overload for every alternative, so a change type added to the variant
// does not compile until it has its operation here.
Call call_of(const RelationshipChange& change) {
  struct Visit {
    Call operator()(const AcceptContactRequest& c) const {
      return {"HAPI_Relationships_AcceptContactRequest", {c.request_id}};
    }
    Call operator()(const DeclineContactRequest& c) const {
      return {"HAPI_Relationships_DeclineContactRequest", {c.request_id}};
    }
    Call operator()(const RequestContact& c) const { return {"HAPI_Relationships_RequestContactByUname", {c.username}}; }
    Call operator()(const RemoveContact& c) const {
      return {"HAPI_Relationships_RemoveContact", subject_texts(c.subject)};
    }
    // The order of these texts is the operation's argument order, and "manual" is sent for every
    // contact saved this way.
    Call operator()(const SaveContact& c) const {
      return {"HAPI_Relationships_UpsertContact",
              {c.subject.kind, c.subject.value, c.display_name, c.notes, c.tags_json, "manual"}};
    }
    Call operator()(const MuteSubject& c) const {
      return {"HAPI_Relationships_MuteSubject", with(subject_texts(c.subject), "0")};  // "0": no end
    }
    Call operator()(const UnmuteSubject& c) const {
      return {"HAPI_Relationships_UnmuteSubject", subject_texts(c.subject)};
    }
    Call operator()(const BlockSubject& c) const {
      return {"HAPI_Relationships_BlockSubject", with(subject_texts(c.subject), c.reason)};
    }
    Call operator()(const UnblockSubject& c) const {
      return {"HAPI_Relationships_UnblockSubject", subject_texts(c.subject)};
    }
  };
  return std::visit(Visit{}, change);
}

}  // namespace

kd_sockets::ServiceResult<void> relationships_change(const RelationshipsClient& client,
                                                     const RelationshipChange& change, std::string request_id) {
  Call call = call_of(change);
  // This id tags the change and is separate from the contact request's own id: accepting request
  // "a" under the tag "b" sends {"a", "b"}.
  call.arguments.push_back(std::move(request_id));
  auto reply = relationships_call(client, call.operation, std::move(call.arguments), {});
  if (!reply) return tl::unexpected(kd_sockets::service_error(reply.error()));
  return {};
}

}  // namespace qim_app_shared::core::relationships
