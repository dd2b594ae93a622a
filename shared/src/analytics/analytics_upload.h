#pragma once
// Sends the ledger's pending events to the identity service, oldest first,
// one request each, removing each once the service accepted it. One upload
// runs at a time; a failed send ends it and the event waits at the head of
// the queue until the next recording starts another upload.

#include <chrono>
#include <functional>
#include <string>

#include "analytics/desktop_ledger.h"

namespace qim_app_shared::analytics {

/// An event this old (3 days) is dropped unsent.
inline constexpr std::uint64_t kStaleEventMicros = 259'200'000'000;
/// How long one send may take before it counts as failed.
inline constexpr std::chrono::milliseconds kUploadTimeout{30'000};

/// Starts the upload task unless one runs; any thread. While uploads are
/// held, the start waits for their release instead.
void start_analytics_upload();
/// Holds every upload until `release_analytics_uploads`: a start holds them
/// until its first frame is on screen, so that opening the network library
/// and sending do not compete with that frame. Changes to the stored ledger
/// wait too (`defer_while_held`): each is a durable write of the whole
/// ledger, which that frame need not wait for.
void hold_analytics_uploads();
/// Ends the hold: the changes that waited are made in the order they came,
/// before any made after the release, and the upload starts if one was asked
/// for meanwhile.
void release_analytics_uploads();
/// While held, keeps `change` for the release and gives true; otherwise
/// false, and the caller makes it now.
bool defer_while_held(std::function<void()> change);
/// True while an upload task exists.
bool analytics_upload_running();
/// Replaces the send time-out (tests use a short one).
void set_analytics_upload_timeout(std::chrono::milliseconds timeout);

/// True for an event dropped unsent at `now_micros`: no timestamp, older
/// than three days, or a screen_opened of the screen "test".
bool analytics_event_skipped(const PendingEvent& event, std::uint64_t now_micros);

}  // namespace qim_app_shared::analytics
