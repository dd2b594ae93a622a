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

}  // namespace qim::base
