#pragma once
// Whether the reminder chime played, seen from outside: with
// TAVIKCAL_CHIME_COUNT_FILE set, the file it names always holds "chimes N",
// the sounds that reached the audio device so far (also under
// SDL_AUDIODRIVER=dummy, where nothing is heard).

namespace qim::platform {
class SoundPlayer;
}

namespace qim_app_shared::host {

/// With the variable set, writes "chimes 0" into the file (mode 0600) and
/// has `player` write its count there after each sound; otherwise nothing.
void count_chimes_when_asked(qim::platform::SoundPlayer& player);

}  // namespace qim_app_shared::host
