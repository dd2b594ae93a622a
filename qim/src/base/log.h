#pragma once
// The logging facade. Every module writes through here; the runtime installs
// the process logger once at start-up with set_sink(). Before that, warnings
// and errors go to standard error so nothing early is lost.

#include <functional>
#include <string_view>

namespace qim::log {

enum class Level { Error = 1, Warn, Info, Debug, Trace };

struct Record {
  Level level;
  std::string_view target;  // module path, e.g. "qim::vantrel_renderer::runtime"
  std::string_view message;
};

using Sink = std::function<void(const Record&)>;

/// Installs the process logger (thread-safe); an empty sink restores the default.
void set_sink(Sink sink);
/// Records at a level above this one are dropped before formatting reaches the sink.
void set_max_level(Level level);
bool enabled(Level level);
void write(Level level, std::string_view target, std::string_view message);

const char* level_name(Level level);

inline void error(std::string_view target, std::string_view message) { write(Level::Error, target, message); }
inline void warn(std::string_view target, std::string_view message) { write(Level::Warn, target, message); }
inline void info(std::string_view target, std::string_view message) { write(Level::Info, target, message); }
inline void debug(std::string_view target, std::string_view message) { write(Level::Debug, target, message); }
inline void trace(std::string_view target, std::string_view message) { write(Level::Trace, target, message); }

}  // namespace qim::log
