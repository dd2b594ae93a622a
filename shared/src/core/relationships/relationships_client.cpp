#include "core/relationships/relationships_client.h"

#include "core/horlane/client_state.h"
#include "core/kdSockets/replies.h"
#include "core/kdSockets/routing.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/transport.h"

namespace qim_app_shared::core::relationships {
namespace {

namespace kd = kd_sockets;

// Every decoded reply, success or not, is checked for an update notice and a
// rejected session before success is decided.
void note_reply(kd::RObj& reply, const std::string& operation, const RelationshipsClient& client) {
  if (reply.req.empty()) reply.req = operation;
  kd::note_update_required(reply);
  if (kd::robj_is_session_invalid(reply)) horlane::session_invalidate(client.session);
}

qim::Result<AcceptedContactsPage> contact_page(const RelationshipsClient& client, std::string_view operation,
                                               Texts arguments) {
  auto reply = relationships_call(client, operation, std::move(arguments), {});
  if (!reply) return tl::unexpected(reply.error());
  return relationships_parse_contact_page(*reply);
}

}  // namespace

RelationshipsClient relationships_client(kd_core::SessionSnapshot session) {
  return RelationshipsClient{std::move(session), kd::backend_config()};
}

qim::Result<kd::RObj> relationships_call(const RelationshipsClient& client, std::string_view operation,
                                         Texts arguments, Rows rows) {
  if (!client.session.signed_in()) return qim::fail("Relationships client is not authenticated");
  const std::string op(operation);
  const auto config = client.config ? client.config : kd::backend_config();

  kd::RObj request;
  request.req = op;
  request.p1 = client.session.user_uuid;
  request.p2 = client.session.session_token;
  request.p3 = std::move(arguments);
  request.p4 = std::move(rows);

  auto url = kd::kd_build_url(config->base_url, op);
  if (!url) return tl::unexpected(url.error());
  auto body = kd::robj_encode(request);
  if (!body) return tl::unexpected(body.error());
  auto response = kd::kd_post(*config, *url, *body);
  if (!response) return tl::unexpected(response.error());

  if (response->status >= 400) {
    std::string status_text = op + " HTTP " + std::to_string(response->status);
    auto reply = kd::robj_decode(response->body);
    if (!reply) return qim::fail(std::move(status_text));
    note_reply(*reply, op, client);
    return qim::fail(kd::robj_failure_text(*reply, status_text));
  }
  auto reply = kd::robj_decode(response->body);
  if (!reply) {
    return qim::fail("failed to decode " + op + " response JSON", std::nullopt,
                     reply.error().message + ": " + reply.error().cause);
  }
  note_reply(*reply, op, client);
  if (reply->req == op && reply->p1 == "Success") return std::move(*reply);
  return qim::fail(kd::robj_failure_text(*reply, op + " failed"));
}

std::uint64_t relationships_counter(const Texts& p3, std::size_t index) {
  if (index >= p3.size()) return 0;
  return kd::parse_unsigned_decimal(p3[index]).value_or(0);
}

AcceptedContactsPage relationships_parse_contact_page(const kd::RObj& reply) {
  AcceptedContactsPage page;
  page.total = relationships_counter(reply.p3, 0);
  page.offset = relationships_counter(reply.p3, 1);
  page.limit = relationships_counter(reply.p3, 2);
  page.entries.reserve(reply.p4.size());
  for (const auto& row : reply.p4) page.entries.push_back(AcceptedContact{row, std::nullopt});
  return page;
}

qim::Result<AcceptedContactsPage> relationships_list_accepted_contacts(const RelationshipsClient& client,
                                                                       std::uint64_t offset, std::uint64_t limit) {
  return contact_page(client, "HAPI_Relationships_ListAcceptedContacts",
                      {std::to_string(offset), std::to_string(limit)});
}

qim::Result<AcceptedContactsPage> relationships_search_accepted_contacts(const RelationshipsClient& client,
                                                                         std::string_view query,
                                                                         std::uint64_t offset, std::uint64_t limit) {
  return contact_page(client, "HAPI_Relationships_SearchAcceptedContacts",
                      {std::string(kd::trim_unicode(query)), std::to_string(offset), std::to_string(limit)});
}

}  // namespace qim_app_shared::core::relationships
