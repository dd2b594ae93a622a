/*
 * Makes verification and reset codes from answered identity requests, writes them as lines to a
 * file, and serves the page where a reset code is traded for a new password. `observe` reads a
 * request with its reply and passes any message to `send`; the link in a reset message leads to
 * `reset_page`. m_mutex guards m_file and m_resets and is not held during calls to m_identity.
 * `send` takes it too, so its callers must have released it. Until `deliver_to` names a file,
 * codes are still made and kept, but nothing is written.
 */
#include "testing/local_services/local_mailbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "testing/fake_calendar/fake_envelope.h"
#include "testing/fake_services/fake_entropy.h"

namespace tavik::testing {
namespace {

// Six decimal digits, as the verify page takes them.
std::string new_verification_code() {
  // The remainder is at most 999999 and is padded with zeros, so 42 becomes "000042"; with the
  // terminator that takes 7 of the 8 bytes.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06llu", static_cast<unsigned long long>(fake_random_u64() % 1000000));
  return digits;
}

std::string new_reset_code() {
  // 64 bits are 16 hex digits, zeros in front included, plus the terminator: 17 bytes.
  char hex[20];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fake_random_u64()));
  return hex;
}

// application/x-www-form-urlencoded: "+" is a space, "%XX" a byte.
std::string form_value(const std::string& body, const std::string& name) {
  // Looking for "password" in "code=ab&password=x+y%21", the first pair ends at 7, the next starts
  // at 8, and the result is "x y!". The first pair of that name wins. A missing name and an empty
  // value both give an empty string.
  std::size_t at = 0;
  while (at <= body.size()) {
    const std::size_t end = std::min(body.find('&', at), body.size());
    const std::string pair = body.substr(at, end - at);
    if (pair.rfind(name + "=", 0) == 0) {
      std::string out;
      for (std::size_t i = name.size() + 1; i < pair.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands: "50%" stays "50%", and stoi
        // only gets text it can parse.
        if (pair[i] == '+') {
          out += ' ';
        } else if (pair[i] == '%' && i + 2 < pair.size() && std::isxdigit(static_cast<unsigned char>(pair[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(pair[i + 2]))) {
          out += static_cast<char>(std::stoi(pair.substr(i + 1, 2), nullptr, 16));
          i += 2;
        } else {
          out += pair[i];
        }
      }
      return out;
    }
    at = end + 1;
  }
  return {};
}

HttpReply page(const std::string& body, int status = 200) {
  HttpReply reply;
  reply.status = status;
  reply.content_type = "text/html; charset=utf-8";
  reply.body = "<!doctype html><html><head><meta charset=\"utf-8\"><title>tavik.cal local services</title></head>"
               "<body>" + body + "</body></html>\n";
  return reply;
}

}  // namespace

LocalMailbox::LocalMailbox(FakeIdentity& identity, FakeServer& server)
    : m_identity(identity), m_base_url(server.base_url()) {
  // The handler keeps `this`, so the mailbox must stay at one address; the class is not copyable.
  server.route("/reset-password", [this](const HttpRequestRecord& request) { return reset_page(request); });
}

void LocalMailbox::deliver_to(std::filesystem::path file) {
  std::lock_guard lock(m_mutex);
  m_file = std::move(file);
}

void LocalMailbox::observe(const HttpRequestRecord& request, const HttpReply& reply) {
  // The exact path, so requests below it such as "/api/auth/..." are passed over.
  if (request.path != "/api") return;
  const auto sent = FakeEnvelope::from_json(request.body);
  const auto answer = FakeEnvelope::from_json(reply.body);
  if (!sent || !answer || answer->p1 != "Success") return;
  if (sent->req == "EAAPI_CompleteAccountIdentity" || sent->req == "EAAPI_RequestEmailVerification") {
    auto account = m_identity.account(sent->p1);
    // A resend asked for by an account that is no longer pending answers "Success" too, but mails
    // nothing.
    if (!account || account->state != "pending_verification") return;
    // One code per account: a resent mail repeats it, so an earlier mail stays good.
    if (account->code.empty()) {
      account->code = new_verification_code();
      m_identity.set_code(account->email, account->code);
    }
    send(account->email, "verification code " + account->code);
  } else if (sent->req == "EAAPI_RequestPasswordReset" && !sent->p3.empty()) {
    const auto account = m_identity.account_by_email(sent->p3[0]);
    if (!account) return;  // answered "Success" all the same, as the service does
    const std::string code = new_reset_code();
    {
      // The inner block frees the mutex before `send` locks it again; std::mutex is not recursive,
      // so holding it across that call would deadlock.
      std::lock_guard lock(m_mutex);
      m_resets[code] = account->user_uuid;
    }
    send(account->email, "password reset link " + m_base_url + "/reset-password?code=" + code);
  }
}

void LocalMailbox::send(const std::string& email, const std::string& text) {
  std::lock_guard lock(m_mutex);
  if (!m_file) return;
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  char when[32];
  std::strftime(when, sizeof when, "%F %T", ::localtime_r(&now, &local));
  const std::string line = std::string(when) + " to " + email + ": " + text + "\n";
  // One write of the whole line: a reader following the file never meets half of one.
  const int fd = ::open(m_file->c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::fprintf(stderr, "tavik-local-services: cannot write %s\n", m_file->c_str());
    return;
  }
  // A failed write returns -1 and a short one a smaller count; both are reported here and neither
  // is tried again.
  if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    std::fprintf(stderr, "tavik-local-services: cannot write %s\n", m_file->c_str());
  }
  ::close(fd);
}

HttpReply LocalMailbox::reset_page(const HttpRequestRecord& request) {
  const bool post = request.method == "POST";
  const auto query = request.target.find('?');
  // The link's GET carries the code in the query, the form's POST in its body. A GET without a
  // query gives an empty code, which matches no entry and ends in the 404 below.
  const std::string code =
      form_value(post ? request.body : query == std::string::npos ? std::string() : request.target.substr(query + 1),
                 "code");
  std::string user;
  {
    // The user is copied out under the lock, which is released before the identity service is
    // called.
    std::lock_guard lock(m_mutex);
    if (auto found = m_resets.find(code); found != m_resets.end()) user = found->second;
  }
  if (user.empty()) return page("<p>This reset link is unknown or was used already.</p>", 404);
  if (!post) {
    // The code matched a key of m_resets, so it is made of hex digits and needs no escaping in the
    // HTML. Showing the form does not use it up: the link can be opened again until a password is
    // set.
    return page("<form method=\"post\" action=\"/reset-password\"><input type=\"hidden\" name=\"code\" value=\"" + code +
                "\"><p><label>New password <input type=\"password\" name=\"password\" autofocus></label></p>"
                "<p><button type=\"submit\">Set password</button></p></form>");
  }
  const std::string password = form_value(request.body, "password");
  // Refused with a 4xx, so the journal keeps no empty change.
  if (password.empty()) return page("<p>Type a new password.</p>", 400);
  m_identity.update_account(user, [&](FakeIdentityAccount& account) { account.password = password; });
  {
    std::lock_guard lock(m_mutex);
    // Erased only after the password is set. A POST refused for an empty password returns earlier
    // and leaves the code valid for another try.
    m_resets.erase(code);
  }
  return page("<p>The password is changed. Sign in with it in the application.</p>");
}

}  // namespace tavik::testing
