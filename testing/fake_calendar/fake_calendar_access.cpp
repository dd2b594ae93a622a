#include "testing/fake_calendar/fake_calendar_access.h"
#include "testing/fake_calendar/fake_row_columns.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace tavik::testing {
namespace {

const std::string& at(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

std::size_t read_count(const std::string& text, std::size_t fallback) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return static_cast<std::size_t>(std::stoul(text));
}

HttpReply reply_of(const FakeEnvelope& e, int status = 200) { return HttpReply::json(e.to_json(), status); }

}  // namespace

struct FakeCalendarAccess::State {
  FakeCalendarService* service = nullptr;
  mutable std::mutex mutex;
  struct Calendar {
    std::string owner;
    FakeTexts row;
    std::vector<FakeAccessGrant> grants;
  };
  std::map<std::string, Calendar> calendars;
  std::map<std::string, HttpReply> by_change_id;
  std::size_t applied = 0;
  std::function<FakeTexts(const std::string&)> profiles;
  std::function<void(const FakeAccessNotice&)> hook;

  FakeTexts access_row(const FakeAccessGrant& g) const {
    FakeTexts row = profiles ? profiles(g.subject) : FakeTexts{g.subject};
    row.resize(14);
    row.insert(row.end(), {g.permission, g.kind, g.subject, "", g.source});
    return row;
  }

  bool may_manage(const Calendar& c, const std::string& user) const {
    if (c.owner == user) return true;
    return std::any_of(c.grants.begin(), c.grants.end(), [&](const FakeAccessGrant& g) {
      return g.kind == "user" && g.subject == user && g.permission == "admin";
    });
  }

  bool may_read(const Calendar& c, const std::string& user) const {
    return c.owner == user || std::any_of(c.grants.begin(), c.grants.end(), [&](const FakeAccessGrant& g) {
             return g.kind == "user" && g.subject == user;
           });
  }

  // A calendar of the service's that the list has not met yet joins it with
  // its owner; called without the lock.
  void learn(const std::string& calendar_id) {
    {
      std::lock_guard lock(mutex);
      auto known = calendars.find(calendar_id);
      if (known != calendars.end() && !known->second.owner.empty()) return;
    }
    auto owner = service->calendar_owner(calendar_id);
    if (!owner) return;
    std::lock_guard lock(mutex);
    auto& calendar = calendars[calendar_id];
    if (!calendar.owner.empty()) return;
    calendar.owner = owner->first;
    calendar.row = std::move(owner->second);
  }

  // The grantee's shared list and sync follow its grant; called without the lock.
  void reflect(const std::string& calendar_id, const FakeTexts& calendar_row, const FakeAccessNotice& notice) {
    FakeRows rows = service->shared_calendars(notice.user);
    std::erase_if(rows, [&](const FakeTexts& r) { return at(r, calendar_column::id) == calendar_id; });
    const bool granted = notice.event == "HAPI_CalendarAccessGranted";
    if (granted) {
      FakeTexts row = calendar_row;
      if (row.size() <= calendar_column::owner_name) row.resize(calendar_column::owner_name + 1);
      // The grantee's row: their permission, marked shared, never their primary.
      row[calendar_column::role] = notice.permission;
      row[calendar_column::primary] = "0";
      row[calendar_column::sharing_label] = "shared";
      row[calendar_column::sharing_flag] = "1";
      rows.push_back(std::move(row));
    }
    service->set_shared_calendars(notice.user, std::move(rows));
    service->sync_log().record(calendar_id, "calendar", granted ? "calendar_upsert" : "calendar_delete", notice.user);
  }

  HttpReply list(const FakeEnvelope& request) {
    const std::string op = "HAPI_ListCalendarAccess";
    learn(at(request.p3, 0));
    std::lock_guard lock(mutex);
    auto found = calendars.find(at(request.p3, 0));
    if (found == calendars.end() || !may_read(found->second, request.p1)) {
      return reply_of(FakeEnvelope::failure(op, "210403"));
    }
    const std::string& kind = at(request.p3, 2);
    const std::string& source = at(request.p3, 6);
    const std::size_t offset = read_count(at(request.p3, 9), 0);
    const std::size_t limit = read_count(at(request.p3, 10), 50);
    std::vector<FakeAccessGrant> matching;
    for (const auto& g : found->second.grants) {
      if ((kind.empty() || g.kind == kind) && (source.empty() || g.source == source)) matching.push_back(g);
    }
    FakeRows rows;
    for (std::size_t i = offset; i < matching.size() && rows.size() < limit; ++i) rows.push_back(access_row(matching[i]));
    return reply_of(FakeEnvelope::success(
        op, {found->first, std::to_string(matching.size()), std::to_string(offset), std::to_string(limit)},
        std::move(rows)));
  }

  HttpReply batch(const FakeEnvelope& request) {
    const std::string op = "HAPI_BatchApplyCalendarAccess";
    const std::string calendar_id = at(request.p3, 0);
    std::vector<FakeAccessNotice> notices;
    FakeTexts calendar_row;
    HttpReply reply;
    std::function<void(const FakeAccessNotice&)> notify;
    learn(calendar_id);
    {
      std::lock_guard lock(mutex);
      const std::string change_id = at(request.p3, 1);
      if (auto seen = by_change_id.find(change_id); !change_id.empty() && seen != by_change_id.end()) {
        return seen->second;
      }
      auto found = calendars.find(calendar_id);
      if (found == calendars.end() || !may_manage(found->second, request.p1)) {
        return reply_of(FakeEnvelope::failure(op, "210403"));
      }
      auto& grants = found->second.grants;
      for (const auto& change : request.p4) {
        const std::string& action = at(change, 0);
        FakeAccessGrant g{at(change, 4), at(change, 1), at(change, 2), "direct"};
        if (g.subject.empty() || (action != "grant" && action != "revoke")) {
          return reply_of(FakeEnvelope::failure(op, "210400"));
        }
        auto same = [&](const FakeAccessGrant& e) { return e.kind == g.kind && e.subject == g.subject && e.source == "direct"; };
        if (action == "revoke") {
          if (std::erase_if(grants, same) > 0 && g.kind == "user") {
            notices.push_back({"HAPI_CalendarAccessRevoked", g.subject, calendar_id, ""});
          }
          continue;
        }
        if (g.permission.empty()) g.permission = "reader";
        auto existing = std::find_if(grants.begin(), grants.end(), same);
        if (existing != grants.end()) {
          existing->permission = g.permission;
        } else {
          grants.push_back(g);
        }
        if (g.kind == "user") notices.push_back({"HAPI_CalendarAccessGranted", g.subject, calendar_id, g.permission});
      }
      ++applied;
      FakeRows rows;
      for (const auto& g : grants) rows.push_back(access_row(g));
      reply = reply_of(FakeEnvelope::success(op, {calendar_id, std::to_string(grants.size())}, std::move(rows)));
      if (!change_id.empty()) by_change_id[change_id] = reply;
      calendar_row = found->second.row;
      notify = hook;
    }
    for (auto& notice : notices) {
      notice.actor = request.p1;
      notice.calendar_name = at(calendar_row, calendar_column::name);
      reflect(calendar_id, calendar_row, notice);
      if (notify) notify(notice);
    }
    return reply;
  }
};

FakeCalendarAccess::FakeCalendarAccess(FakeCalendarService& service) : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  std::weak_ptr<State> weak = m_state;
  auto route = [weak, &service](HttpReply (State::*handler)(const FakeEnvelope&)) {
    return [weak, &service, handler](const FakeEnvelope& request) {
      auto state = weak.lock();
      if (!state) return HttpReply::json("{}", 503);
      if (!service.accepts(request.p1, request.p2)) return reply_of(FakeEnvelope::failure(request.req, "200003"), 401);
      return ((*state).*handler)(request);
    };
  };
  service.script("HAPI_ListCalendarAccess", route(&State::list));
  service.script("HAPI_BatchApplyCalendarAccess", route(&State::batch));
}

void FakeCalendarAccess::set_calendar(const std::string& calendar_id, const std::string& owner, FakeTexts row) {
  std::lock_guard lock(m_state->mutex);
  auto& calendar = m_state->calendars[calendar_id];
  calendar.owner = owner;
  calendar.row = std::move(row);
}

void FakeCalendarAccess::add_grant(const std::string& calendar_id, FakeAccessGrant grant) {
  std::lock_guard lock(m_state->mutex);
  m_state->calendars[calendar_id].grants.push_back(std::move(grant));
}

std::vector<FakeAccessGrant> FakeCalendarAccess::grants(const std::string& calendar_id) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->calendars.find(calendar_id);
  return found == m_state->calendars.end() ? std::vector<FakeAccessGrant>{} : found->second.grants;
}

std::vector<std::string> FakeCalendarAccess::readers(const std::string& calendar_id) const {
  m_state->learn(calendar_id);
  std::lock_guard lock(m_state->mutex);
  std::vector<std::string> out;
  auto found = m_state->calendars.find(calendar_id);
  if (found == m_state->calendars.end()) return out;
  if (!found->second.owner.empty()) out.push_back(found->second.owner);
  for (const auto& g : found->second.grants) {
    if (g.kind == "user" && std::find(out.begin(), out.end(), g.subject) == out.end()) out.push_back(g.subject);
  }
  return out;
}

void FakeCalendarAccess::set_profiles(std::function<FakeTexts(const std::string&)> lookup) {
  std::lock_guard lock(m_state->mutex);
  m_state->profiles = std::move(lookup);
}

void FakeCalendarAccess::on_notice(std::function<void(const FakeAccessNotice&)> hook) {
  std::lock_guard lock(m_state->mutex);
  m_state->hook = std::move(hook);
}

std::size_t FakeCalendarAccess::applied_batches() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->applied;
}

}  // namespace tavik::testing
