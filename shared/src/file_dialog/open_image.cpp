/*
 * Turns the user's answer to an open dialog into the bytes of a file held in memory, or into the
 * reason there are none. The dialog step hands the chosen path to the reader, which checks the
 * opened descriptor rather than the path, so the file checked is the file read. Each return after
 * a successful open closes the descriptor first. The bytes are not decoded here, so a picked file
 * need not be an image.
 */
#include "file_dialog/open_image.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qim_app_shared::file_dialog {

FileFilter image_filter() {
  return {languages::ui_text(texts::program::images), {"png", "jpg", "jpeg", "webp", "bmp"}};
}

namespace {

PickedFile read_failure(const std::filesystem::path& path, const std::string& why) {
  PickedFile out;
  out.kind = PickedFile::Kind::ReadFailed;
  out.error = "Could not read " + path.string() + ": " + why;
  return out;
}

}  // namespace

PickedFile read_picked_file(const std::filesystem::path& path) {
  // Opened without blocking so that a FIFO cannot stall us before the check.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return read_failure(path, std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first, since close may itself change errno.
    const int error = errno;
    ::close(fd);
    return read_failure(path, std::strerror(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return read_failure(path, "it is not a regular file");
  }
  // Exactly 64 MiB, 67108864 bytes, is still read; one byte more is refused before memory is taken
  // for it.
  if (std::uintmax_t(info.st_size) > kLargestPickedImage) {
    ::close(fd);
    return read_failure(path, "the file is larger than 64 MiB");
  }
  PickedFile out;
  out.bytes.resize(std::size_t(info.st_size));
  std::size_t done = 0;
  while (done < out.bytes.size()) {
    // One read may return fewer bytes than asked, so each pass continues at done. Bytes the file
    // gained after fstat are not read.
    const ssize_t n = ::read(fd, out.bytes.data() + done, out.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      return read_failure(path, std::strerror(error));
    }
    if (n == 0) break;  // the file shrank meanwhile: keep what is there
    done += std::size_t(n);
  }
  ::close(fd);
  out.bytes.resize(done);
  out.kind = PickedFile::Kind::Picked;
  return out;
}

PickedFile pick_image_file(FileDialogs& dialogs, const std::string& title) {
  auto chosen = dialogs.choose_open_path(title, image_filter());
  if (!chosen) {
    PickedFile out;
    out.kind = PickedFile::Kind::DialogFailed;
    out.error = chosen.error().message;
    return out;
  }
  // No path means the user cancelled, which is the kind a default PickedFile already has.
  if (!*chosen) return {};
  return read_picked_file(**chosen);
}

}  // namespace qim_app_shared::file_dialog
