#include "base/shared_library.h"

#include <dlfcn.h>

#include "base/fatal.h"

namespace qim::base {

std::unique_ptr<SharedLibrary> SharedLibrary::open(const char* soname, std::string& error) {
  // Local binding keeps the library's symbols out of the global scope, so
  // nothing else in the process resolves against it by accident; eager
  // binding reports a broken install here rather than at a later call.
  void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    error = std::string(soname) + " could not be loaded: " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle));
}

void* SharedLibrary::address_of(const char* name, std::string& error) const {
  ::dlerror();
  void* address = ::dlsym(m_handle, name);
  if (!address) error = std::string("the loaded library has no function ") + name;
  return address;
}

void fail_unopened(const char* what, const std::string& error) {
  fatal(std::string(what) + " is used where nothing could have opened it: " + error);
}

}  // namespace qim::base
