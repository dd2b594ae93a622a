/*
 * Puts a relationships model behind the calendar service's server, with one script per operation
 * and one route per picture path. Both hold the state weakly, so they answer 503 or 404 once it is
 * gone. One mutex guards the model, faults, counters and notice hook, and the hook is called only
 * after it is released. Picture routes follow the model only because edit and change_person call
 * serve_pictures after each change.
 */
#include "testing/fake_calendar/fake_relationships.h"

#include <algorithm>
#include <thread>

namespace tavik::testing {

struct FakeRelationships::State {
  mutable std::mutex mutex;
  FakeCalendarService* service = nullptr;
  FakeRelationshipsModel model;
  std::map<std::string, std::deque<FakeRelationshipFault>> faults;
  std::function<void(const FakeRelationshipNotice&)> notice_hook;
  std::size_t requests_most = 0;
  std::size_t pictures_most = 0;
  std::size_t pictures_total = 0;
  std::chrono::milliseconds media_delay{0};

  std::size_t requests_answered = 0;
  std::size_t pictures_answered = 0;

  // Requests wait (a route delay) before their handler runs on the server's
  // one thread, so those logged but not yet answered are the ones under way.
  std::size_t under_way(bool pictures) const {
    // Counts every logged request of one kind, answered or not; count subtracts the answered ones.
    // Any GET counts as a picture, while an operation is known by the end of its path, whatever
    // comes before it.
    std::size_t logged = 0;
    for (const auto& record : service->server().requests()) {
      const bool picture = record.method == "GET";
      if (picture != pictures) continue;
      if (picture || std::any_of(operations().begin(), operations().end(), [&](const std::string& op) {
            return record.path.size() > op.size() && record.path.compare(record.path.size() - op.size(), op.size(), op) == 0;
          })) {
        ++logged;
      }
    }
    return logged;
  }
  void count(bool pictures) {
    // Taken before the lock, so the mutex is not held while the server's log is walked.
    const std::size_t logged = under_way(pictures);
    std::lock_guard lock(mutex);
    auto& answered = pictures ? pictures_answered : requests_answered;
    auto& most = pictures ? pictures_most : requests_most;
    // The request being handled is logged but not yet answered, so it counts itself: five logged
    // and three answered means two at once.
    most = std::max(most, logged - answered);
    ++answered;
  }

  HttpReply handle(const FakeEnvelope& request) {
    // Comes first so that requests ending in a fault or a refusal are counted too.
    count(false);
    std::optional<FakeRelationshipFault> fault;
    {
      std::lock_guard lock(mutex);
      // Each request uses up at most one fault of its operation, in the order injected. It is
      // taken before the session check, so a refused session spends one as well.
      auto& queue = faults[request.req];
      if (!queue.empty()) {
        fault = queue.front();
        queue.pop_front();
      }
    }
    using Kind = FakeRelationshipFault::Kind;
    // This fault and FailCode return before the model sees the request, so nothing changes. The
    // other kinds act on the finished answer, after the model has handled it.
    if (fault && fault->kind == Kind::NotJson500) return HttpReply{500, "<html>oops</html>", "text/html", {}};
    if (fault && fault->kind == Kind::FailCode) {
      return HttpReply::json(FakeEnvelope::failure(request.req, fault->code).to_json());
    }
    if (!service->accepts(request.p1, request.p2)) {
      return HttpReply::json(FakeEnvelope::failure(request.req, "200003").to_json(), 401);
    }
    std::vector<FakeRelationshipNotice> notices;
    FakeEnvelope reply;
    std::function<void(const FakeRelationshipNotice&)> hook;
    {
      std::lock_guard lock(mutex);
      reply = model.answer(request, notices);
      // Copied so that it can run outside the lock. The mutex is not recursive, and a hook that
      // called edit while it was held would deadlock.
      hook = notice_hook;
    }
    if (hook) {
      for (const auto& notice : notices) hook(notice);
    }
    if (fault && fault->kind == Kind::ForeignReq) reply.req = "HAPI_Relationships_Other";
    if (fault && fault->kind == Kind::EmptyReq) reply.req.clear();
    HttpReply out = HttpReply::json(reply.to_json());
    // By now the model has handled the request and the hook has run, so a Drop does not undo a
    // change.
    out.drop_after_handler = fault && fault->kind == Kind::Drop;
    return out;
  }

  HttpReply picture(const HttpRequestRecord& record) {
    count(true);
    // After the lock is released this is only tested for null, because the model may change by
    // then. The bytes are copied while the lock is held.
    const FakePerson* person = nullptr;
    std::string bytes;
    {
      std::lock_guard lock(mutex);
      ++pictures_total;
      person = model.person_by_picture(record.path);
      if (person && record.header("x-tavik-token") == person->picture_token) {
        bytes = person->picture.empty() ? "PNG:" + person->id : person->picture;
      }
    }
    if (!person) return HttpReply{404, "no picture", "text/plain", {}};
    if (bytes.empty()) return HttpReply{403, "bad token", "text/plain", {}};
    return HttpReply{200, bytes, "image/png", {}};
  }
};

// Drives both the scripts installed by the constructor and the matching in under_way, so an
// operation added here is answered and counted.
const std::vector<std::string>& FakeRelationships::operations() {
  static const std::vector<std::string> ops = {
      "HAPI_Relationships_ListAcceptedContacts",  "HAPI_Relationships_SearchAcceptedContacts",
      "HAPI_Relationships_ListAddressBookContacts", "HAPI_Relationships_ListRelationships",
      "HAPI_Relationships_ListContactRequests",   "HAPI_Relationships_AcceptContactRequest",
      "HAPI_Relationships_DeclineContactRequest", "HAPI_Relationships_RemoveContact",
      "HAPI_Relationships_UpsertContact",         "HAPI_Relationships_MuteSubject",
      "HAPI_Relationships_UnmuteSubject",         "HAPI_Relationships_BlockSubject",
      "HAPI_Relationships_UnblockSubject",        "HAPI_Relationships_RequestContactByUname",
  };
  return ops;
}

FakeRelationships::FakeRelationships(FakeCalendarService& service) : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  m_state->model.set_media_base(service.base_url());
  // A strong pointer in the scripts would keep the state alive for as long as the service holds
  // them.
  std::weak_ptr<State> weak = m_state;
  for (const auto& op : operations()) {
    service.script(op, [weak](const FakeEnvelope& request) {
      auto state = weak.lock();
      if (!state) return HttpReply::json("{}", 503);
      return state->handle(request);
    });
  }
}

void FakeRelationships::edit(const std::function<void(FakeRelationshipsModel&)>& change) {
  {
    std::lock_guard lock(m_state->mutex);
    // Runs under the lock, so the callback must work on the model it is given and not call methods
    // here that take the mutex.
    change(m_state->model);
  }
  serve_pictures();
}

void FakeRelationships::change_person(const std::string& id, const FakePersonChange& change) {
  std::vector<FakeRelationshipNotice> notices;
  std::function<void(const FakeRelationshipNotice&)> hook;
  {
    std::lock_guard lock(m_state->mutex);
    notices = m_state->model.change_person(id, change);
    hook = m_state->notice_hook;
  }
  // Before the notices go out, so that a listener that fetches a new picture at once finds its
  // route. It takes the mutex itself and must run after the block above.
  serve_pictures();
  if (hook) {
    for (const auto& notice : notices) hook(notice);
  }
}

// Sets a route for each path the model has now and takes none down. An older path gets 404 from
// picture once the model finds no person for it.
void FakeRelationships::serve_pictures() {
  std::vector<std::string> paths;
  {
    std::lock_guard lock(m_state->mutex);
    paths = m_state->model.picture_paths();
  }
  std::weak_ptr<State> weak = m_state;
  std::chrono::milliseconds delay;
  {
    std::lock_guard lock(m_state->mutex);
    delay = m_state->media_delay;
  }
  for (const auto& path : paths) {
    // Set ahead of the route, so the first request for a new path is delayed too.
    if (delay.count() > 0) m_state->service->server().set_behaviour(path, RouteBehaviour{.delay = delay});
    m_state->service->server().route(path, [weak](const HttpRequestRecord& record) {
      auto state = weak.lock();
      if (!state) return HttpReply{404, "no picture", "text/plain", {}};
      return state->picture(record);
    });
  }
}

void FakeRelationships::set_media_base(const std::string& base) {
  std::lock_guard lock(m_state->mutex);
  m_state->model.set_media_base(base);
}

void FakeRelationships::slow(const std::string& op, std::chrono::milliseconds delay) {
  m_state->service->server().set_behaviour(op, RouteBehaviour{.delay = delay});
}

void FakeRelationships::inject(const std::string& op, FakeRelationshipFault fault) {
  std::lock_guard lock(m_state->mutex);
  m_state->faults[op].push_back(std::move(fault));
}

void FakeRelationships::set_media_delay(std::chrono::milliseconds delay) {
  std::vector<std::string> paths;
  {
    std::lock_guard lock(m_state->mutex);
    // Kept for paths that serve_pictures adds later; the loop below covers the present ones, and
    // is also what brings a delay back to zero.
    m_state->media_delay = delay;
    paths = m_state->model.picture_paths();
  }
  for (const auto& path : paths) m_state->service->server().set_behaviour(path, RouteBehaviour{.delay = delay});
}

void FakeRelationships::on_notice(std::function<void(const FakeRelationshipNotice&)> hook) {
  std::lock_guard lock(m_state->mutex);
  m_state->notice_hook = std::move(hook);
}

// The highest count since construction; nothing lowers it.
std::size_t FakeRelationships::most_requests_at_once() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->requests_most;
}

std::size_t FakeRelationships::most_pictures_at_once() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->pictures_most;
}

// Includes requests answered with 403 or 404.
std::size_t FakeRelationships::picture_requests() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->pictures_total;
}

}  // namespace tavik::testing
