#pragma once
// The shared cells the own-profile page, its actions, the host and the
// push handlers hold: the page state, the profile task slot, the drawer's
// profile cell with its picture cache, the profile the drawer header keeps
// for its account, and the header's small-picture download.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/kdCore/header_profile/profile_cell.h"
#include "file_dialog/open_image.h"
#include "pages/profile/profile_state.h"
#include "session_cache/profile_image_download.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::profile {

/// The profile the drawer header keeps for its signed-in account: texts,
/// replies, sources and anchor; the pictures live in the picture cache.
struct HeaderStoredProfile {
  std::string user_id;
  LoadedProfile profile;  // never holds bytes or decoded images
};

class HeaderProfileStore {
 public:
  std::optional<HeaderStoredProfile> get() {
    std::lock_guard lock(m_mutex);
    return m_stored;
  }
  void set(std::optional<HeaderStoredProfile> stored) {
    std::lock_guard lock(m_mutex);
    m_stored = std::move(stored);
  }

 private:
  std::mutex m_mutex;
  std::optional<HeaderStoredProfile> m_stored;
};

/// The drawer header's small-picture download: its slot, the key being
/// fetched and the last failure, which pauses retries of that key.
struct HeaderPictureCells {
  std::shared_ptr<session_cache::ProfileImageSlot> slot = std::make_shared<session_cache::ProfileImageSlot>();
  std::mutex mutex;
  std::string pending_key;
  std::string failure_key;
  std::optional<std::chrono::system_clock::time_point> failure_time;
  std::string failure_text;
  /// A new picture was announced: load it again although one is cached.
  bool stale = false;
};

/// The outcome of the edit icons' file pick, left by its worker for the UI thread.
struct PicturePickCell {
  std::mutex mutex;
  std::optional<file_dialog::PickedFile> outcome;
};

/// An upload the service accepted, waiting for its pushed change: without
/// one by the deadline the image is asked for directly.
struct UploadWatch {
  std::mutex mutex;
  std::optional<ProfileImageKind> kind;
  std::chrono::system_clock::time_point since;
  /// Wakes the UI once the deadline passed; stopped and joined when the watch ends.
  std::jthread timer;
};

struct PictureEditorCells;
/// The picture editor that is open, if any (UI thread only).
struct OpenPictureEditor {
  std::weak_ptr<PictureEditorCells> cells;
};

struct ProfileHandles {
  ProfilePageStateRef state = std::make_shared<ProfilePageState>();
  std::shared_ptr<ProfileTaskSlot> slot = std::make_shared<ProfileTaskSlot>();
  core::kd_core::ProfileCellRef header = std::make_shared<core::kd_core::ProfileCell>();
  std::shared_ptr<HeaderProfileStore> stored = std::make_shared<HeaderProfileStore>();
  std::shared_ptr<HeaderPictureCells> header_picture = std::make_shared<HeaderPictureCells>();
  qim::vantrel_overlay::runtime::OverlayHandle overlay;
  std::shared_ptr<PicturePickCell> pick = std::make_shared<PicturePickCell>();
  std::shared_ptr<UploadWatch> upload_watch = std::make_shared<UploadWatch>();
  std::shared_ptr<OpenPictureEditor> editor = std::make_shared<OpenPictureEditor>();
  /// The file dialogs of the pickers and of Save JPG (zenity when none).
  std::shared_ptr<file_dialog::FileDialogs> file_dialogs;
  /// UTC now; tests set their own.
  std::function<std::chrono::system_clock::time_point()> utc_now = [] { return std::chrono::system_clock::now(); };
};

/// The "Profile" dialog with `message` and one "Close" button.
void profile_show_message_dialog(const ProfileHandles& handles, std::string message);
/// The drawer header's signed-in user id, or the session's when it has none.
std::string header_owner_id(ProfileHandles& handles);

}  // namespace qim_app_shared::pages::profile
