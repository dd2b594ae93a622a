#include "base/log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>

namespace qim::log {
namespace {

std::mutex g_sink_mutex;
std::shared_ptr<const Sink> g_sink;  // guarded by g_sink_mutex; null means default
std::atomic<int> g_max_level{static_cast<int>(Level::Info)};

void default_sink(const Record& r) {
  if (r.level > Level::Warn) return;
  std::fprintf(stderr, "[%s %.*s] %.*s\n", level_name(r.level), static_cast<int>(r.target.size()),
               r.target.data(), static_cast<int>(r.message.size()), r.message.data());
}

}  // namespace

void set_sink(Sink sink) {
  auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
  std::lock_guard lock(g_sink_mutex);
  g_sink = std::move(next);
}

void set_max_level(Level level) { g_max_level.store(static_cast<int>(level)); }

bool enabled(Level level) { return static_cast<int>(level) <= g_max_level.load(std::memory_order_relaxed); }

void write(Level level, std::string_view target, std::string_view message) {
  if (!enabled(level)) return;
  std::shared_ptr<const Sink> sink;
  {
    std::lock_guard lock(g_sink_mutex);
    sink = g_sink;
  }
  const Record record{level, target, message};
  // The sink runs outside the lock so that a sink may itself log or swap sinks.
  if (sink) {
    (*sink)(record);
  } else {
    default_sink(record);
  }
}

const char* level_name(Level level) {
  switch (level) {
    case Level::Error: return "ERROR";
    case Level::Warn: return "WARN";
    case Level::Info: return "INFO";
    case Level::Debug: return "DEBUG";
    case Level::Trace: return "TRACE";
  }
  return "?";
}

}  // namespace qim::log
