// What a file dialog printed as the user's choice, read as the file to open
// or save to: a chosen file is an absolute path of at most the system's
// length with no NUL byte, the answer's own bytes but its closing line ends.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "file_dialog/file_dialog.h"

namespace fd = qim_app_shared::file_dialog;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto chosen = fd::chosen_path(answer);
  if (!chosen || !*chosen) return 0;
  const std::string& path = (*chosen)->native();
  if (path.empty() || path.front() != '/' || path.size() > fd::kMaxChosenPathBytes) __builtin_trap();
  if (path.find('\0') != std::string::npos || path.back() == '\n' || path.back() == '\r') __builtin_trap();
  if (!answer.starts_with(path)) __builtin_trap();
  return 0;
}
