#pragma once
// Plays short sounds (a WAV image in memory) on one background thread of
// its own: the audio device is opened for the sound and closed once it has
// drained. A sound asked for while another plays is dropped; a device that
// fails to open is reported to the log once.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace qim::platform {

class SoundPlayer {
 public:
  SoundPlayer() = default;
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  /// Starts playing `wav`; false when a sound is already playing (the new
  /// one is dropped).
  bool play(std::string wav);
  /// True while a sound plays.
  bool playing() const { return m_playing.load(); }
  /// Waits for the sound that plays now, if any.
  void wait();
  /// How many sounds reached the device (opened and queued).
  int played() const { return m_played.load(); }
  /// Called on the sound's thread each time a sound reached the device,
  /// with how many have; set before the first play.
  void on_played(std::function<void(int played)> hook) { m_on_played = std::move(hook); }

 private:
  void run(std::string wav);

  std::mutex m_mutex;
  std::thread m_thread;
  std::atomic<bool> m_playing{false};
  std::atomic<bool> m_open_failure_logged{false};
  std::atomic<int> m_played{0};
  std::function<void(int)> m_on_played;
};

}  // namespace qim::platform
