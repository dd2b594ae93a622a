#pragma once
// The local services' post. The identity service mails codes: the six-digit
// code that verifies a new account's e-mail address (when its details are
// completed, and again on each resend) and the link that resets a password.
// No mail leaves this machine, so each message is appended as a line to a
// file in the services' state folder, where a person trying the services
// reads it and `./scripts/run --local` prints it.
//
// The codes themselves are part of the identity state: they are made while a
// request is answered, from the request's derived random numbers, so the
// journal's replay makes the same codes again. Only messages of requests
// answered live reach the file; the replay's were written when first sent.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

class LocalMailbox {
 public:
  /// Mails codes for the accounts of `identity`; the reset link's page is
  /// served by `server` at /reset-password.
  LocalMailbox(FakeIdentity& identity, FakeServer& server);
  LocalMailbox(const LocalMailbox&) = delete;
  LocalMailbox& operator=(const LocalMailbox&) = delete;

  /// Messages from now on are appended to `file` (made mode 0600); before
  /// this call (seeding, replay) they are not written anywhere.
  void deliver_to(std::filesystem::path file);
  /// Sends what a request answered by the identity service calls for:
  /// a verification code when the answer left the account waiting for
  /// verification or a code was asked for again, a reset link when a reset
  /// of an account's password was asked for.
  void observe(const HttpRequestRecord& request, const HttpReply& reply);

 private:
  void send(const std::string& email, const std::string& text);
  HttpReply reset_page(const HttpRequestRecord& request);

  FakeIdentity& m_identity;
  std::string m_base_url;
  std::mutex m_mutex;
  std::optional<std::filesystem::path> m_file;
  std::map<std::string, std::string> m_resets;  // unused reset code -> user uuid
};

}  // namespace tavik::testing
