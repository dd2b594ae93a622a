// The names of files dropped on the window and given on the command line,
// as the import takes them: the input is one dropped path, and also the
// program's arguments split at NUL bytes. The file taken is one of the
// arguments as given, never an option.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/import_command.h"

namespace host = qim_app_shared::host;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)host::is_calendar_file_name(std::string(text));

  std::vector<std::string> arguments;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\0', start), text.size());
    arguments.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  const auto file = host::calendar_file_argument(arguments);
  if (!file) return 0;
  const std::string& name = file->native();
  bool given = false, after_options = false;
  for (const auto& argument : arguments) {
    if (argument == name && (after_options || name.front() != '-' || host::is_calendar_file_name(name))) given = true;
    if (argument == "--") after_options = true;
  }
  if (name.empty() || !given) __builtin_trap();
  return 0;
}
