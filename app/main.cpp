// Program entry. The desktop runtime is wired in here as it lands.
#include <cstdio>

int main() {
  std::fputs("tavik.cal: the desktop runtime is not available in this build yet.\n", stderr);
  return 1;
}
