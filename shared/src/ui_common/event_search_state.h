#pragma once
// The shared state of the event search: what the user typed, the query that
// is armed or running, the rows of the last accepted result and the task
// slot of the background search. The search field, the dispatcher and the
// results list meet only here.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/horlane/sent_event.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::ui_common {

using Instant = std::chrono::steady_clock::time_point;
/// One event the calendar service found, typed, with the row it came in.
using FoundEvent = core::horlane::SentEvent;

/// What a finished search leaves in its slot: the text it searched for and the events found.
struct EventSearchFound {
  std::string query;
  std::vector<FoundEvent> rows;
};
using SearchSlot = client_task::TaskSlot<EventSearchFound>;

struct EventSearchFields {
  std::string input_text;
  std::string query;
  std::vector<FoundEvent> result_rows;
  std::optional<std::string> status_text;
  std::optional<Instant> launch_at;
  bool results_ready = false;
  bool searching = false;
};

class EventSearchState {
 public:
  class Guard {
   public:
    EventSearchFields* operator->() { return m_fields; }
    EventSearchFields& operator*() { return *m_fields; }

   private:
    friend class EventSearchState;
    Guard(std::mutex& m, EventSearchFields* f) : m_lock(m), m_fields(f) {}
    std::unique_lock<std::mutex> m_lock;
    EventSearchFields* m_fields;
  };

  Guard lock() { return Guard(m_mutex, &m_fields); }
  /// A copy of the accepted rows.
  std::vector<FoundEvent> results_copy();
  /// True once a result (rows or an error) for the current query is stored.
  bool results_ready();

 private:
  std::mutex m_mutex;
  EventSearchFields m_fields;
};

/// The two shared cells of the search, kept together by the shell.
struct EventSearch {
  std::shared_ptr<EventSearchState> state;
  std::shared_ptr<SearchSlot> slot;
};

/// A fresh, idle search with an empty slot.
EventSearch event_search_state_new();

}  // namespace qim_app_shared::ui_common
