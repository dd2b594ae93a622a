/*
 * Keeps a user's recent colours, newest first, as one member of the stored metadata document, with
 * a copy in memory per user. Reads use that copy while it belongs to the current sign-in;
 * recording moves a colour to the front, stores the document and then replaces the copy. The
 * cache's lock covers a whole read or record, and recording takes the metadata lock inside it, so
 * code that needs both must keep that order.
 */
#include "core/user_metadata/colour_history.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <mutex>

#include "base/log.h"
#include "base/unicode_space.h"
#include "core/kdCore/signed_in_session.h"

namespace qim_app_shared::core::user_metadata {
namespace {

constexpr const char* kLogTarget = "qim_app_shared::shell::dialogs::colour_picker::history";
constexpr const char* kMember = "colour_history";

struct CachedHistory {
  ColourHistory history;
  // The rest of the document as it stood when read; record_colour does not write from it but loads
  // the document again.
  UserMetadata others;
  // The sign-in it was read under: a later sign-in, even of the same user,
  // reads the stored document again.
  std::uint64_t sign_in_generation = 0;
};

// The state lock is gone on return, and both callers ask before they take the cache's lock, so the
// two are not held together.
std::uint64_t sign_in_generation() { return kd_core::client_state_lock()->sign_in_generation; }

struct HistoryCache {
  std::mutex mutex;
  std::map<std::string, CachedHistory> by_user;
};

HistoryCache& cache() {
  static HistoryCache c;
  return c;
}

// Called with the cache's lock held.
qim::Result<CachedHistory> read_cached(kd_sockets::SecureStorage& storage, const std::string& user,
                                       std::uint64_t generation) {
  auto& by_user = cache().by_user;
  // A copy from another sign-in is not removed here; it is passed over and replaced once the
  // document has been read.
  if (auto found = by_user.find(user); found != by_user.end() && found->second.sign_in_generation == generation) {
    return found->second;
  }
  auto document = load_user_metadata(storage, user);
  if (!document) return tl::unexpected(document.error());
  CachedHistory entry;
  if (auto member = document->find(kMember); member != document->end()) {
    // A member of the wrong type fails the whole read and caches nothing, so the next call goes to
    // storage again. A string that is no colour is merely skipped below.
    if (!member->is_array()) {
      return qim::fail(std::string("invalid type: ") + member->type_name() + ", expected a sequence");
    }
    for (const auto& value : *member) {
      if (!value.is_string()) return qim::fail(std::string("invalid type: ") + value.type_name() + ", expected a string");
      auto colour = normalise_colour_hex(value.get<std::string>());
      // Compared after normalising: "#ab12cd" and "AB12CD" both become "#AB12CD", and the earlier,
      // newer one stays.
      if (!colour || std::find(entry.history.begin(), entry.history.end(), *colour) != entry.history.end()) continue;
      entry.history.push_back(*colour);
      if (entry.history.size() == kColourHistoryLimit) break;
    }
    // Erased after the loop, because the loop reads through the same iterator.
    document->erase(kMember);
  }
  entry.others = std::move(*document);
  entry.sign_in_generation = generation;
  by_user[user] = entry;
  return entry;
}

}  // namespace

std::optional<std::string> normalise_colour_hex(std::string_view text) {
  text = qim::trim_unicode_space(text);
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Counts bytes after the trim and one leading "#": " #ab12cf " gives "#AB12CF", while "#abc"
  // leaves three and gives nothing.
  if (text.size() != 6) return std::nullopt;
  std::string out = "#";
  for (const char c : text) {
    // The cast matters: a negative char passed to isxdigit is undefined behaviour.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

qim::Result<std::pair<ColourHistory, UserMetadata>> read_colour_history(kd_sockets::SecureStorage& storage,
                                                                        const std::string& user) {
  // Taken before the document is read: after a sign-in in between, the entry carries the older
  // number and is read again next time.
  const std::uint64_t generation = sign_in_generation();
  std::lock_guard lock(cache().mutex);
  auto entry = read_cached(storage, user, generation);
  if (!entry) return tl::unexpected(entry.error());
  return std::pair{entry->history, entry->others};
}

ColourHistory load_colour_history(const std::optional<std::string>& user) {
  auto services = kd_sockets::runtime_services();
  if (!user || !services || !services->storage) return {};
  auto read = read_colour_history(*services->storage, *user);
  if (read) return read->first;
  qim::log::warn(kLogTarget, "Could not load colour history: " + read.error().message);
  return {};
}

void record_colour(const std::optional<std::string>& user, std::string_view colour) {
  // A colour picked for anyone but the user signed in now is dropped.
  if (!user || current_user_uuid() != user) return;
  auto services = kd_sockets::runtime_services();
  if (!services || !services->storage) return;
  const std::uint64_t generation = sign_in_generation();
  std::lock_guard lock(cache().mutex);
  const auto normalised = normalise_colour_hex(colour);
  if (!normalised) return;
  // Works on a copy of the cached entry, so a failure at any step leaves the cache as it was and
  // ends in the one warning below.
  auto written = [&]() -> qim::Result<CachedHistory> {
    auto entry = read_cached(*services->storage, *user, generation);
    if (!entry) return entry;
    auto& history = entry->history;
    // Removing before inserting moves a known colour instead of doubling it: #111111, #222222 with
    // 222222 recorded becomes #222222, #111111.
    history.erase(std::remove(history.begin(), history.end(), *normalised), history.end());
    history.insert(history.begin(), *normalised);
    if (history.size() > kColourHistoryLimit) history.resize(kColourHistoryLimit);
    std::lock_guard metadata(user_metadata_lock());
    // Loaded again under the metadata lock, so members changed since the cached read are kept when
    // the whole document is stored.
    auto document = load_user_metadata(*services->storage, *user);
    if (!document) return tl::unexpected(document.error());
    (*document)[kMember] = history;
    if (auto stored = store_user_metadata(*services->storage, *user, *document); !stored) {
      return tl::unexpected(stored.error());
    }
    return entry;
  }();
  if (!written) {
    qim::log::warn(kLogTarget, "Could not save colour history: " + written.error().message);
    return;
  }
  cache().by_user[*user] = std::move(*written);
}

}  // namespace qim_app_shared::core::user_metadata
