/*
 * Reads the service's replies about a user's public identity and the media rows of a profile.
 * public_identity_get sends an empty request through session recovery and gives the reply to
 * public_identity_parse, which can check the reply of other operations too. The parser tests
 * envelope, version text, state and version range in that order, so the first broken rule decides
 * the message.
 */
#include "core/public_identity/public_identity.h"

#include <limits>

#include "base/unicode_space.h"
#include "core/kdCore/native_auth/operations/identity_token.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::public_identity {
namespace {

namespace ks = kd_sockets;

// The messages of the integer reader the services' own tooling uses, so a
// bad version reads the same everywhere.
qim::Result<std::int64_t> parse_version(const std::string& text) {
  if (text.empty()) return qim::fail("cannot parse integer from empty string");
  std::string_view digits = text;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // A sign alone, "+" or "-", ends here.
  if (digits.empty()) return qim::fail("invalid digit found in string");
  for (char c : digits) {
    if (c < '0' || c > '9') return qim::fail("invalid digit found in string");
  }
  auto value = ks::parse_signed_decimal(text);
  // The text is now known to be an optional sign and digits, so failure means it is out of range:
  // "9223372036854775808" is too large and "-9223372036854775809" too small.
  if (!value) {
    return qim::fail(negative ? "number too small to fit in target type"
                              : "number too large to fit in target type");
  }
  return *value;
}

}  // namespace

qim::Result<PublicIdentity> public_identity_parse(const ks::RObj& reply, const std::string& operation,
                                                  const std::string& expected_user) {
  // Tested before operation and shape, so a refusal keeps its own message even when the rest of
  // the envelope does not match.
  if (reply.p1 == "Fail") return qim::fail("Identity: " + reply.p2);
  // The size test comes before p3[0] and also covers the reads of p3[1] to p3[4] below: user,
  // handle, display name, version, state.
  if (reply.req != operation || reply.p1 != "Success" || reply.p3.size() != 5 ||
      reply.p3[0] != expected_user) {
    return qim::fail("Invalid public identity response");
  }
  auto version = parse_version(reply.p3[3]);
  if (!version) return tl::unexpected(version.error());
  const std::string& state = reply.p3[4];
  bool complete = state == "complete";
  if (complete) {
    // A complete identity must have both parts; a pending one may still lack the handle, the name
    // or both.
    if (reply.p3[1].empty() || ks::is_blank(reply.p3[2])) {
      return qim::fail("Invalid public identity state");
    }
  } else if (state != "pending_public_identity") {
    return qim::fail("Invalid public identity state");
  }
  // Zero and negative numbers parse as integers but are not valid versions; "0" fails here, "1"
  // passes.
  if (*version <= 0) return qim::fail("Invalid public identity version");
  return PublicIdentity{expected_user, reply.p3[1], reply.p3[2], *version, complete};
}

qim::Result<PublicIdentity> public_identity_get(const kd_core::SessionSnapshot& snapshot) {
  auto reply = kd_core::native_auth::with_session_recovery(ks::RObj{}, snapshot,
                                                           "EAAPI_GetPublicIdentity");
  if (!reply) return tl::unexpected(reply.error());
  return public_identity_parse(*reply, "EAAPI_GetPublicIdentity", snapshot.user_uuid);
}

std::optional<ks::MediaRef> media_ref_from_row(const std::vector<std::string>& row) {
  // Without a URL there is nothing to fetch, whatever the other columns hold.
  if (row.empty() || ks::is_blank(row[media_column::url])) return std::nullopt;
  ks::MediaRef ref;
  ref.url = std::string(qim::trim_unicode_space(row[media_column::url]));
  ref.token = row.size() > media_column::token ? row[media_column::token] : std::string();
  // Shorter rows are accepted: a row with just a URL gets an empty token and the default header
  // name, as does a blank third column.
  ref.token_header = row.size() > media_column::token_header && !ks::is_blank(row[media_column::token_header])
                         ? row[media_column::token_header]
                         : ks::kDefaultTokenHeader;
  return ref;
}

}  // namespace qim_app_shared::core::public_identity
