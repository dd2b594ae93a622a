#include "testing/fake_browser/fake_browser.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

namespace tavik::testing {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

std::string decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

}  // namespace

std::string url_query_value(const std::string& url, const std::string& key) {
  const auto q = url.find('?');
  if (q == std::string::npos) return {};
  const std::string query = url.substr(q + 1, url.find('#', q) == std::string::npos ? std::string::npos
                                                                                    : url.find('#', q) - q - 1);
  std::size_t start = 0;
  while (start <= query.size()) {
    const auto end = query.find('&', start);
    const std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const auto eq = piece.find('=');
    if (decode(piece.substr(0, eq)) == key) return eq == std::string::npos ? std::string() : decode(piece.substr(eq + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

HttpExchange raw_http_exchange(std::uint16_t port, const std::vector<std::string>& pieces,
                               std::chrono::milliseconds pause) {
  HttpExchange out;
  asio::io_context io;
  tcp::socket socket(io);
  boost::system::error_code ec;
  socket.connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), ec);
  if (ec) return out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) std::this_thread::sleep_for(pause);
    asio::write(socket, asio::buffer(pieces[i]), ec);
    if (ec) break;
  }
  asio::read(socket, asio::dynamic_buffer(out.raw), ec);
  if (out.raw.rfind("HTTP/1.1 ", 0) == 0 && out.raw.size() >= 12) out.status = std::stoi(out.raw.substr(9, 3));
  if (auto body = out.raw.find("\r\n\r\n"); body != std::string::npos) out.body = out.raw.substr(body + 4);
  return out;
}

std::string follow_consent_page(const std::string& address) {
  const std::string scheme = "http://127.0.0.1:";
  if (address.rfind(scheme, 0) != 0) return "error=wrong_host";
  const auto path = address.find('/', scheme.size());
  const auto port = std::uint16_t(std::stoi(address.substr(scheme.size(), path - scheme.size())));
  const auto page = raw_http_exchange(
      port, {"GET " + address.substr(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"});
  const auto at = page.raw.find("\r\nLocation: ");
  if (page.status != 302 || at == std::string::npos) return "error=no_redirect";
  const auto end = page.raw.find("\r\n", at + 2);
  const std::string location = page.raw.substr(at + 12, end - at - 12);
  const auto query = location.find('?');
  return query == std::string::npos ? std::string() : location.substr(query + 1);
}

FakeBrowser::FakeBrowser(Consent consent) : m_consent(std::move(consent)) {}

FakeBrowser::~FakeBrowser() { join(); }

std::function<bool(const std::string&)> FakeBrowser::opener() {
  return [this](const std::string& url) {
    std::lock_guard lock(m_mutex);
    m_opened.push_back(url);
    m_threads.emplace_back([this, url] { visit(url); });
    return true;
  };
}

void FakeBrowser::visit(const std::string& url) {
  const std::string redirect = url_query_value(url, "redirect_uri");
  const auto colon = redirect.rfind(':');
  if (colon == std::string::npos) return;
  const auto port = std::uint16_t(std::stoi(redirect.substr(colon + 1)));
  const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
  auto favicon = raw_http_exchange(port, {"GET /favicon.ico HTTP/1.1\r\n" + host + "\r\n"});
  const std::string query = m_consent(url);
  auto page = raw_http_exchange(port, {"GET /?" + query + " HTTP/1.1\r\n" + host + "Accept: text/html\r\n\r\n"});
  std::lock_guard lock(m_mutex);
  m_pages.push_back(std::move(favicon));
  m_pages.push_back(std::move(page));
}

void FakeBrowser::join() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    threads.swap(m_threads);
  }
  for (auto& t : threads) t.join();
}

std::vector<std::string> FakeBrowser::opened() const {
  std::lock_guard lock(m_mutex);
  return m_opened;
}

std::vector<HttpExchange> FakeBrowser::pages() const {
  std::lock_guard lock(m_mutex);
  return m_pages;
}

}  // namespace tavik::testing
