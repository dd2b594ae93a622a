#pragma once
// The chime played when a reminder comes due: three 0.18 s beeps of an 880 Hz
// sine, 0.3 s apart, faded in and out over 10 ms, as a 22,050 Hz 16-bit mono
// WAV image.

#include <string>

namespace qim::platform {
class SoundPlayer;
}

namespace qim_app_shared::pages::alert_chime {

/// The 34,442-byte WAV image.
std::string alert_chime_wav();
/// Plays the chime unless one is playing already.
void alert_chime_play(qim::platform::SoundPlayer& player);

}  // namespace qim_app_shared::pages::alert_chime
