// A stand-in for libFuzzer's main where the compiler has no libFuzzer (the
// g++ sanitizer build): runs a fuzz target on every file of its corpus, then
// on a fixed number of mutations of them. The mutations come from a seeded
// generator, so a run is the same every time and a failure repeats.
//
// Arguments, a subset of libFuzzer's: files and folders of seeds,
// -runs=N (mutated inputs, 2000 when not given) and -seed=N. Other "-name=value"
// options are accepted and ignored, so the same command line serves both.
//
// A sanitizer report, an abort or a trap ends the run; the input that caused
// it is written first to crash-<run number> in the working folder.

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Present only in a sanitizer build; called just before it ends the process.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

using Bytes = std::vector<std::uint8_t>;

// Texts that break readers of numbers and dates: past the limits of doubles
// and 64-bit integers, signed zero, words a lenient reader takes for numbers,
// and the first and last years four digits can write.
constexpr std::string_view kInteresting[] = {
    "1e400", "-1e400", "1e-400", "-0", "-0.0", "0", "NaN", "nan", "Infinity", "-Infinity", "inf",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "4294967296", "2147483648", "-2147483649",
    "99999999999999999999999", "0001", "9999", "0001-01-01", "9999-12-31", "0000-01-01T00:00:00Z",
    "9999-12-31T23:59:60.999999999Z", "0001-01-01T00:00:00+23:59", "00010101", "99991231T235959Z",
    "\"", "\\", "\\u0000", "\\ud800", "[", "]", "{", "}", ",", ":", "null", "true", "\xff", "\xc3"};
// The numbers among them, which stand in for a number already in the input.
constexpr std::string_view kNumbers[] = {
    "1e400", "-1e400", "1e-400", "-0", "-0.0", "NaN", "Infinity", "9223372036854775807", "9223372036854775808",
    "-9223372036854775808", "-9223372036854775809", "18446744073709551616", "4294967296", "2147483648",
    "99999999999999999999999", "0001", "9999"};

struct Random {
  std::uint64_t state;
  // splitmix64: small, fast and the same on every machine.
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
};

const Bytes* g_current = nullptr;
std::uint64_t g_run = 0;

void save_crash() {
  if (!g_current) return;
  const std::string name = "crash-" + std::to_string(g_run);
  if (std::FILE* f = std::fopen(name.c_str(), "wb")) {
    std::fwrite(g_current->data(), 1, g_current->size(), f);
    std::fclose(f);
    std::fprintf(stderr, "fuzz driver: input written to %s\n", name.c_str());
  }
}

// An abort (an escaped exception, a failed check) or a trap is a finding too.
extern "C" void save_crash_and_die(int signal) {
  save_crash();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void run_one(const Bytes& input) {
  g_current = &input;
  ++g_run;
  // A copy of exactly the input's size, so reading past its end is caught.
  std::vector<std::uint8_t> exact(input);
  LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
  g_current = nullptr;
}

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void insert_text(Bytes& b, std::size_t at, std::string_view text) {
  b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), text.begin(), text.end());
}

// Replaces the run of digits (with sign, point and exponent) at or after
// `from` by an interesting text: numbers in replies sit in these runs.
bool replace_number(Bytes& b, std::size_t from, std::string_view text) {
  auto is_number_byte = [](std::uint8_t c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
  };
  std::size_t start = from;
  while (start < b.size() && !(b[start] >= '0' && b[start] <= '9')) ++start;
  if (start == b.size()) return false;
  while (start > 0 && is_number_byte(b[start - 1])) --start;
  std::size_t end = start;
  while (end < b.size() && is_number_byte(b[end])) ++end;
  b.erase(b.begin() + static_cast<std::ptrdiff_t>(start), b.begin() + static_cast<std::ptrdiff_t>(end));
  insert_text(b, start, text);
  return true;
}

void mutate_once(Bytes& b, const std::vector<Bytes>& corpus, Random& random) {
  const std::string_view text = kInteresting[random.below(std::size(kInteresting))];
  switch (random.below(8)) {
    case 0:  // flip a bit
      if (!b.empty()) b[random.below(b.size())] ^= static_cast<std::uint8_t>(1u << random.below(8));
      break;
    case 1:  // insert a byte
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(random.below(b.size() + 1)),
               static_cast<std::uint8_t>(random.next()));
      break;
    case 2: {  // delete a few bytes
      if (b.empty()) break;
      const std::size_t at = random.below(b.size());
      const std::size_t n = std::min<std::size_t>(1 + random.below(8), b.size() - at);
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
      break;
    }
    case 3: {  // repeat a stretch, for deep nesting and long runs
      if (b.empty()) break;
      const std::size_t at = random.below(b.size());
      const std::size_t n = std::min<std::size_t>(1 + random.below(16), b.size() - at);
      const Bytes piece(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
      for (std::size_t i = 0, times = 1 + random.below(64); i < times; ++i) {
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
      }
      break;
    }
    case 4: {  // splice: this input's head, another's tail
      if (corpus.empty()) break;
      const Bytes& other = corpus[random.below(corpus.size())];
      b.resize(random.below(b.size() + 1));
      const std::size_t from = random.below(other.size() + 1);
      b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
      break;
    }
    case 5:  // an interesting text at a random place
      insert_text(b, random.below(b.size() + 1), text);
      break;
    case 6:  // an extreme number instead of one in the input
    case 7: {
      const std::string_view number = kNumbers[random.below(std::size(kNumbers))];
      if (!replace_number(b, random.below(b.size() + 1), number)) insert_text(b, random.below(b.size() + 1), number);
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t runs = 2000;
  std::uint64_t seed = 1;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("-runs=", 0) == 0) {
      runs = std::strtoull(argv[i] + 6, nullptr, 10);
    } else if (arg.rfind("-seed=", 0) == 0) {
      seed = std::strtoull(argv[i] + 6, nullptr, 10);
    } else if (arg.rfind("-", 0) == 0) {
      continue;  // a libFuzzer option this driver has no use for
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.emplace_back(arg);
    }
  }
  // Directory order differs between machines; sorted, a seed means one run.
  std::sort(files.begin(), files.end());
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(save_crash);
  for (int signal : {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS}) std::signal(signal, save_crash_and_die);

  std::vector<Bytes> corpus;
  for (const auto& path : files) corpus.push_back(read_file(path));
  for (const Bytes& input : corpus) run_one(input);
  run_one(Bytes{});

  Random random{seed};
  for (std::uint64_t i = 0; i < runs; ++i) {
    Bytes input = corpus.empty() ? Bytes{} : corpus[random.below(corpus.size())];
    for (std::size_t n = 0, count = 1 + random.below(4); n < count; ++n) mutate_once(input, corpus, random);
    run_one(input);
  }
  std::printf("fuzz driver: %zu corpus files and %llu mutated inputs, no failure\n", corpus.size(),
              static_cast<unsigned long long>(runs));
  return 0;
}
