#include "base/shared_library.h"

#include <dlfcn.h>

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

}  // namespace qim::base
