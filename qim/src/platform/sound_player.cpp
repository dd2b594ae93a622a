/*
 * Runs each sound on a worker thread that opens the audio device, queues the decoded samples and
 * polls until the queue drains or a time limit passes. An atomic flag, set by the caller and
 * cleared by the worker, admits one sound at a time. The mutex guards the thread handle, so a
 * play() made during wait() blocks until that sound ends.
 */
#include "platform/sound_player.h"

#include <chrono>

#include "base/log.h"
#include "platform/sdl_api/sdl_api.h"

namespace qim::platform {

namespace {
constexpr const char* kLogTarget = "qim::platform::sound";
}

SoundPlayer::~SoundPlayer() { wait(); }

bool SoundPlayer::play(std::string wav) {
  std::lock_guard lock(m_mutex);
  if (m_playing.exchange(true)) return false;
  // The previous worker has finished its sound but stays joinable, and assigning over a joinable
  // std::thread would terminate the process.
  if (m_thread.joinable()) m_thread.join();
  m_thread = std::thread([this, wav = std::move(wav)]() mutable { run(std::move(wav)); });
  return true;
}

void SoundPlayer::wait() {
  std::lock_guard lock(m_mutex);
  if (m_thread.joinable()) m_thread.join();
}

void SoundPlayer::run(std::string wav) {
  auto fail_once = [this](const std::string& what, const std::string& why) {
    if (!m_open_failure_logged.exchange(true)) log::warn(kLogTarget, what + why);
  };
  std::string unavailable;
  if (!sdl_api(&unavailable)) {
    fail_once("audio is unavailable: ", unavailable);
    m_playing = false;
    return;
  }
  if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fail_once("audio is unavailable: ", sdl().GetError());
    m_playing = false;
    return;
  }
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  // SDL reads straight from this memory without copying, so `wav` must outlive the load; the 1
  // below makes SDL close `source` even when loading fails.
  SDL_RWops* source = sdl().RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  if (source && sdl().LoadWAV_RW(source, 1, &spec, &samples, &length)) {
    const SDL_AudioDeviceID device = sdl().OpenAudioDevice(nullptr, 0, &spec, nullptr, 0);
    if (device == 0) {
      fail_once("the audio device did not open: ", sdl().GetError());
    } else {
      sdl().QueueAudio(device, samples, length);
      sdl().PauseAudioDevice(device, 0);
      const int played = ++m_played;
      if (m_on_played) m_on_played(played);
      // Played out once the queue has drained; a stuck device ends with the sound's length.
      const auto limit = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(1000LL * length / std::max(1, spec.freq * 2) + 2000);
      while (sdl().GetQueuedAudioSize(device) > 0 && std::chrono::steady_clock::now() < limit) sdl().Delay(10);
      sdl().CloseAudioDevice(device);
    }
    sdl().FreeWAV(samples);
  } else {
    log::warn(kLogTarget, std::string("not a playable sound: ") + sdl().GetError());
  }
  sdl().QuitSubSystem(SDL_INIT_AUDIO);
  // Cleared last, so a play() that gets past the flag joins a thread with nothing left but to
  // return.
  m_playing = false;
}

}  // namespace qim::platform
