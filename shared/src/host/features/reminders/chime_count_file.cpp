#include "host/features/reminders/chime_count_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/sound_player.h"

namespace qim_app_shared::host {
namespace {

// Whole, through a file beside it renamed over it, so a reader never sees
// half a line.
void write_count(const std::string& path, int chimes) {
  const std::string text = "chimes " + std::to_string(chimes) + "\n";
  const std::string tmp = path + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written || ::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

}  // namespace

void count_chimes_when_asked(qim::platform::SoundPlayer& player) {
  const char* path = std::getenv("TAVIKCAL_CHIME_COUNT_FILE");
  if (!path || !*path) return;
  write_count(path, 0);
  player.on_played([path = std::string(path)](int played) { write_count(path, played); });
}

}  // namespace qim_app_shared::host
