#include "core/horlane/journal_storage.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "core/horlane/journaled_change.h"
#include "core/kdSockets/outside_json.h"

namespace qim_app_shared::core::horlane {
namespace {

namespace kd = kd_sockets;

constexpr std::size_t kPlaceDigits = 20;  // every std::uint64_t, so names sort as their places do

std::string change_key_prefix(std::string_view owner) {
  return "tavikcal.horlane-mutation.v2." + std::string(owner) + ".";
}

template <class T>
tl::unexpected<qim::Error> failed(const qim::Result<T>& r) {
  return tl::unexpected(r.error());
}

// What this process last read from or wrote to each account's values, so a
// write leaves alone the changes it does not change: sending one change of a
// long queue must not rewrite all the others.
struct Written {
  std::map<std::uint64_t, std::string> changes;  // by place
  std::optional<std::string> names;
};
std::mutex g_written_mutex;
std::map<std::string, Written> g_written;

std::optional<std::uint64_t> place_of(std::string_view key, std::string_view prefix) {
  if (!key.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = key.substr(prefix.size());
  if (digits.size() != kPlaceDigits || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t place = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), place);
  if (parsed.ec != std::errc() || place == 0) return std::nullopt;
  return place;
}

qim::Result<std::vector<std::uint64_t>> stored_places(kd::SecureStorage& storage, const std::string& owner) {
  const std::string prefix = change_key_prefix(owner);
  auto keys = storage.keys(prefix);
  if (!keys) return failed(keys);
  std::vector<std::uint64_t> places;
  for (const auto& key : *keys) {
    // The prefix of another owner whose id continues with a dot never
    // leaves just the digits.
    if (auto place = place_of(key, prefix)) places.push_back(*place);
  }
  std::sort(places.begin(), places.end());
  return places;
}

qim::Result<void> usable_change(const qim::Result<HorlaneMutationRecord>& record) {
  if (!record) return failed(record);
  return check_horlane_mutation_identity(*record);
}

// The names kept beside the changes: for each place, the event its change
// concerns and whether it still waited when last written.
struct ChangeName {
  LostChange names;
  bool waiting = true;
};

std::string write_names(const HorlaneMutationQueue& queue) {
  nlohmann::json names = nlohmann::json::array();
  for (const auto& record : queue) {
    const auto ids = journaled_change_event_ids(record);
    names.push_back({{"place", record.place},
                     {"title", journaled_change_title(record).value_or(std::string())},
                     {"event", ids.empty() ? std::string() : ids.front()},
                     {"waiting", is_waiting_mutation(record)}});
  }
  // A title is the user's text; bytes that are not UTF-8 must not stop the journal.
  return names.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// What can be told of the lost places from the names; what cannot be read
// (damaged too, or of an unknown shape) tells nothing.
std::map<std::uint64_t, ChangeName> read_names(kd::SecureStorage& storage, const std::string& owner) {
  std::map<std::uint64_t, ChangeName> out;
  auto bytes = storage.read(horlane_change_names_key(owner));
  if (!bytes || !*bytes) return out;
  const nlohmann::json names = kd::parse_outside_json(**bytes);
  if (!names.is_array()) return out;
  for (const auto& entry : names) {
    if (!entry.is_object()) continue;
    const auto place = entry.find("place");
    if (place == entry.end() || !place->is_number_unsigned()) continue;
    ChangeName name;
    if (auto title = entry.find("title"); title != entry.end() && title->is_string()) {
      name.names.title = title->get<std::string>();
    }
    if (auto event = entry.find("event"); event != entry.end() && event->is_string()) {
      name.names.event_id = event->get<std::string>();
    }
    if (auto waiting = entry.find("waiting"); waiting != entry.end() && waiting->is_boolean()) {
      name.waiting = waiting->get<bool>();
    }
    out[place->get<std::uint64_t>()] = std::move(name);
  }
  return out;
}

// Earlier versions' single value: its changes at the places 1, 2, … that
// moving them gives them, none when it holds nothing. A value that can
// never be used again is set aside, and `lost` says so.
qim::Result<HorlaneMutationQueue> read_single_journal(kd::SecureStorage& storage, const std::string& owner,
                                                     LostChanges& lost) {
  const std::string key = horlane_single_journal_key(owner);
  auto bytes = storage.read(key);
  if (!bytes && kd::is_stored_entry_set_aside(bytes.error())) {
    lost.uncounted = true;
    return HorlaneMutationQueue{};
  }
  if (!bytes) return failed(bytes);
  if (!*bytes) return HorlaneMutationQueue{};
  auto queue = read_horlane_mutation_queue(**bytes);
  qim::Result<void> usable = queue ? qim::Result<void>{} : failed(queue);
  if (queue) {
    for (const auto& record : *queue) {
      if (usable) usable = check_horlane_mutation_identity(record);
    }
  }
  if (!usable) {
    // It opened but holds nothing this program can send: as lost as one that
    // cannot be opened (or, where the storage cannot set it aside, refused
    // as before).
    if (!storage.set_aside(key, **bytes)) return failed(usable);
    lost.uncounted = true;
    return HorlaneMutationQueue{};
  }
  std::uint64_t place = 0;
  for (auto& record : *queue) {
    if (record.owner != owner) return qim::fail("Saved calendar change belongs to another account");
    record.place = ++place;
  }
  return std::move(*queue);
}

}  // namespace

std::string horlane_change_storage_key(std::string_view owner, std::uint64_t place) {
  std::string digits = std::to_string(place);
  return change_key_prefix(owner) + std::string(kPlaceDigits - digits.size(), '0') + digits;
}

std::string horlane_change_names_key(std::string_view owner) {
  return "tavikcal.horlane-mutation-names.v2." + std::string(owner);
}

std::string horlane_single_journal_key(std::string_view owner) {
  return "tavikcal.horlane-mutation.v1." + std::string(owner);
}

qim::Result<StoredJournal> read_stored_journal(kd::SecureStorage& storage, const std::string& owner) {
  auto places = stored_places(storage, owner);
  if (!places) return failed(places);
  StoredJournal journal;
  std::vector<std::uint64_t> lost_places;
  std::map<std::uint64_t, std::string> read;
  for (const std::uint64_t place : *places) {
    const std::string key = horlane_change_storage_key(owner, place);
    auto bytes = storage.read(key);
    if (!bytes && kd::is_stored_entry_set_aside(bytes.error())) {
      lost_places.push_back(place);
      continue;
    }
    if (!bytes) return failed(bytes);
    if (!*bytes) continue;  // removed since it was listed
    auto record = read_horlane_mutation_record(**bytes);
    if (auto usable = usable_change(record); !usable) {
      if (!storage.set_aside(key, **bytes)) return failed(usable);
      lost_places.push_back(place);
      continue;
    }
    if (record->owner != owner) return qim::fail("Saved calendar change belongs to another account");
    record->place = place;
    read[place] = std::move(**bytes);
    journal.queue.push_back(std::move(*record));
  }

  auto single = read_single_journal(storage, owner, journal.lost);
  if (!single) return failed(single);
  for (auto& record : *single) {
    // A change already moved (and perhaps changed since) is read from its
    // own value: the single one outlived a move cut short.
    if (!std::binary_search(places->begin(), places->end(), record.place)) journal.queue.push_back(std::move(record));
  }
  std::stable_sort(journal.queue.begin(), journal.queue.end(),
                   [](const auto& a, const auto& b) { return a.place < b.place; });

  if (!lost_places.empty()) {
    const auto names = read_names(storage, owner);
    for (const std::uint64_t place : lost_places) {
      auto name = names.find(place);
      if (name == names.end()) {
        journal.lost.changes.push_back({});
      } else if (name->second.waiting) {
        journal.lost.changes.push_back(name->second.names);
      }
      // One answered or given up was no longer waiting: nothing is lost.
    }
  }

  std::lock_guard lock(g_written_mutex);
  auto& written = g_written[owner];
  for (const std::uint64_t place : lost_places) written.changes.erase(place);
  for (auto& [place, bytes] : read) written.changes[place] = std::move(bytes);
  return journal;
}

qim::Result<void> write_stored_journal(kd::SecureStorage& storage, const std::string& owner,
                                       HorlaneMutationQueue& queue) {
  auto places = stored_places(storage, owner);
  if (!places) return failed(places);

  // Earlier versions' value first, each change as it was: should the move
  // be cut short, the next read finds every change once, here or there.
  LostChanges ignored;  // told by the read that set it aside
  auto single = read_single_journal(storage, owner, ignored);
  if (!single) return failed(single);
  if (!single->empty()) {
    for (const auto& record : *single) {
      if (std::binary_search(places->begin(), places->end(), record.place)) continue;
      if (auto moved = storage.write(horlane_change_storage_key(owner, record.place),
                                     write_horlane_mutation_record(record));
          !moved) {
        return moved;
      }
      places->push_back(record.place);
    }
    std::sort(places->begin(), places->end());
    if (auto removed = storage.remove(horlane_single_journal_key(owner)); !removed) return removed;
  }

  std::uint64_t last = places->empty() ? 0 : places->back();
  for (const auto& record : queue) last = std::max(last, record.place);
  for (auto& record : queue) {
    if (record.place == 0) record.place = ++last;
  }

  std::unique_lock lock(g_written_mutex);
  Written known = g_written[owner];
  lock.unlock();
  const auto remember = [&] {
    std::lock_guard relock(g_written_mutex);
    g_written[owner] = known;
  };

  std::set<std::uint64_t> kept;
  for (const auto& record : queue) {
    kept.insert(record.place);
    std::string bytes = write_horlane_mutation_record(record);
    auto held = known.changes.find(record.place);
    const bool stored = std::binary_search(places->begin(), places->end(), record.place);
    if (stored && held != known.changes.end() && held->second == bytes) continue;
    if (auto written = storage.write(horlane_change_storage_key(owner, record.place), bytes); !written) {
      // What the failed write left is not known: write it again next time.
      known.changes.erase(record.place);
      remember();
      return written;
    }
    known.changes[record.place] = std::move(bytes);
  }
  // The names follow the changes they name: one cut short names a change
  // less, never a change that is not there.
  if (queue.empty()) {
    if (auto removed = storage.remove(horlane_change_names_key(owner)); !removed) {
      remember();
      return removed;
    }
    known.names.reset();
  } else if (std::string names = write_names(queue); known.names != names) {
    if (auto written = storage.write(horlane_change_names_key(owner), names); !written) {
      known.names.reset();
      remember();
      return written;
    }
    known.names = std::move(names);
  }
  for (const std::uint64_t place : *places) {
    if (kept.count(place)) continue;
    if (auto removed = storage.remove(horlane_change_storage_key(owner, place)); !removed) {
      remember();
      return removed;
    }
    known.changes.erase(place);
  }
  remember();
  return {};
}

}  // namespace qim_app_shared::core::horlane
