#include "base/heap_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qim::base {

void keep_released_heap() {
#if defined(__GLIBC__)
  // Setting either bound turns off glibc's own adjustment of both, so both are
  // set: a fixed trim bound alone would leave every block over 128 KiB mapped
  // and unmapped on its own.
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

}  // namespace qim::base
