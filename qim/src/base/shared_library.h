#pragma once

// A system library opened when a feature first needs it instead of at
// program start. The dynamic loader maps and relocates every library a
// program names before main; for the large stacks behind SVG drawing, HTTP
// and the window system that is most of a start's cost, paid even by runs
// that never draw an SVG, fetch a URL or open a window.

#include <memory>
#include <string>

namespace qim::base {

class SharedLibrary {
 public:
  /// Opens `soname` (for example "libcurl.so.4"); null with the loader's
  /// reason in `error` when it cannot be opened.
  static std::unique_ptr<SharedLibrary> open(const char* soname, std::string& error);
  /// Leaves the library loaded: functions taken from it may still be held,
  /// and the libraries opened this way keep exit handlers and thread state.
  ~SharedLibrary() = default;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  /// Points `slot` at the library's function `name`; false, naming the
  /// missing function in `error`, when the library has none.
  template <typename Fn>
  bool bind(Fn*& slot, const char* name, std::string& error) {
    slot = reinterpret_cast<Fn*>(address_of(name, error));
    return slot != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : m_handle(handle) {}
  void* address_of(const char* name, std::string& error) const;

  void* m_handle = nullptr;
};

/// A library's table of functions, with the reason when it could not be
/// opened.
template <typename Api>
struct OpenedTable {
  std::unique_ptr<const Api> api;
  std::string error;
};

/// The table `open` makes (`open(error)` returns it, or null with the reason
/// in `error`), made the first time it is asked for, thread-safely, and kept
/// for the rest of the process: never destroyed, like the library itself,
/// since exit handlers and threads that outlive the statics may still call
/// through it. Each call site (each `open`) keeps a table of its own.
template <typename Api, typename Open>
const OpenedTable<Api>& open_once(Open open) {
  static const OpenedTable<Api>* const opened = [&] {
    auto* table = new OpenedTable<Api>;
    table->api = open(table->error);
    return table;
  }();
  return *opened;
}

/// `opened`'s table, or null with the reason in `error` (when given).
template <typename Api>
const Api* opened_or_null(const OpenedTable<Api>& opened, std::string* error) {
  if (!opened.api && error) *error = opened.error;
  return opened.api.get();
}

/// Ends the run as a bug: the library `what` is used where nothing could
/// have opened it (`error` says why it did not open).
[[noreturn]] void fail_unopened(const char* what, const std::string& error);

/// `opened`'s table, for code that runs only after it was found.
template <typename Api>
const Api& opened_or_fail(const OpenedTable<Api>& opened, const char* what) {
  if (!opened.api) fail_unopened(what, opened.error);
  return *opened.api;
}

}  // namespace qim::base
