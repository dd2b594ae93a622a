#pragma once
// A browser for window runs: what the application opens with xdg-open lands
// in a file; a thread of the test visits it and follows the redirect back to
// the application, as a browser would after the user's consent.

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tavik::testing {

class StandInBrowser {
 public:
  /// Writes the `xdg-open` stand-in into `folder`/bin; put bin() first on
  /// the application's PATH.
  explicit StandInBrowser(const std::filesystem::path& folder) : m_inbox(folder / "opened-address") {
    namespace fs = std::filesystem;
    fs::create_directories(folder / "bin");
    const fs::path opener = folder / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" << m_inbox.string() << ".part'\nmv '"
                          << m_inbox.string() << ".part' '" << m_inbox.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    m_thread = std::thread([this] {
      while (!m_stop) {
        std::ifstream in(m_inbox);
        std::string address;
        if (!m_paused && std::getline(in, address) && !address.empty()) {
          std::filesystem::remove(m_inbox);
          visit(address);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  ~StandInBrowser() {
    m_stop = true;
    m_thread.join();
  }
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;

  std::filesystem::path bin() const { return m_inbox.parent_path() / "bin"; }
  /// While paused, an opened address waits unvisited, as a consent page the
  /// user has not answered yet.
  void pause() { m_paused = true; }
  void resume() { m_paused = false; }
  /// Whether an address was opened and waits for its visit.
  bool waiting() const { return std::filesystem::exists(m_inbox); }
  /// Addresses visited to the end (the redirect back included).
  int visits() const { return m_visits; }

 private:
  void visit(const std::string& address) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 60000L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    if (curl_easy_perform(curl) == CURLE_OK) ++m_visits;
    curl_easy_cleanup(curl);
  }

  std::filesystem::path m_inbox;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_paused{false};
  std::atomic<int> m_visits{0};
  std::thread m_thread;
};

}  // namespace tavik::testing
