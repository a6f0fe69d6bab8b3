// quorvana-testproxy: a small HTTP proxy for the end-to-end tests. It takes
// absolute-URI requests ("GET http://host/path HTTP/1.1"), writes each
// request line to its log, and forwards the request, Host header unchanged,
// to one upstream port on 127.0.0.1 (the sample portal), so a crawl through
// it reads the same pages as without it. With --user and --password it
// answers 407 to a request without that Basic login (logged as "407 <line>").
// One thread per connection, one request per connection ("Connection:
// close" both ways): enough for a test, nothing more. Not installed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Shared by every connection thread; the mutex keeps log lines whole.
std::mutex log_mutex;
std::ofstream log_file;

void LogLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(log_mutex);
  // std::endl flushes, so each line is written out before the request goes on.
  log_file << line << std::endl;
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE. A zero or negative
    // result stops the send.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Standard Base64 with = padding, used to build the expected Basic login.
std::string Base64(const std::string& in) {
  static const char* kChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int value = 0, bits = -6;
  for (unsigned char c : in) {
    value = (value << 8) + c;
    bits += 8;
    while (bits >= 0) {
      out += kChars[(value >> bits) & 0x3F];
      bits -= 6;
    }
  }
  // The leftover 2 or 4 bits become one last digit, padded with zero bits. For example, "a" gives
  // "YQ", which the padding below turns into "YQ==".
  if (bits > -6) out += kChars[((value << 8) >> (bits + 8)) & 0x3F];
  while (out.size() % 4) out += '=';
  return out;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct Config {
  int upstream_port = 0;
  std::string login;  // "Basic <base64>" expected; empty: none
};

// Reads the head, checks the proxy login, rewrites the absolute target to a path and relays one
// request and its whole answer.
void Serve(int client, const Config& config) {
  std::string head;
  char buffer[8192];
  // Reads until the blank line that ends the head, stopping after 64 KiB; a closed or failed read
  // drops the connection.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) {
      ::close(client);
      return;
    }
    head.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t head_end = head.find("\r\n\r\n");
  if (head_end == std::string::npos) {
    ::close(client);
    return;
  }
  // Only the bytes that arrived along with the head are forwarded as the body.
  const std::string body = head.substr(head_end + 4);
  // Keeps the CRLF of the last header line, so the loop below finds an end for every line.
  head.resize(head_end + 2);
  const std::string request_line = head.substr(0, head.find("\r\n"));
  const std::size_t first = request_line.find(' ');
  const std::size_t last = request_line.rfind(' ');
  // The target is the text between the first and last blanks. A line with fewer than two blanks
  // gets an empty target, which leads to the 400 below.
  std::string target = first != last ? request_line.substr(first + 1, last - first - 1) : "";
  // Headers after the request line, without the proxy's own.
  std::string headers;
  std::string authorization;
  for (std::size_t at = head.find("\r\n") + 2; at < head.size();) {
    const std::size_t end = head.find("\r\n", at);
    const std::string line = head.substr(at, end - at);
    at = end + 2;
    const std::string name = Lower(line.substr(0, line.find(':')));
    if (name == "proxy-authorization") {
      // The value after the colon, with leading blanks removed, is compared whole with "Basic
      // <base64>".
      authorization = line.substr(line.find(':') + 1);
      authorization.erase(0, authorization.find_first_not_of(' '));
      continue;
    }
    // Hop-by-hop headers are dropped, and a single Connection: close is added when forwarding.
    if (name == "proxy-connection" || name == "connection" || name == "keep-alive") continue;
    headers += line + "\r\n";
  }
  // The login is checked before the target, so a bad login gets 407 even on a malformed request.
  if (!config.login.empty() && authorization != config.login) {
    LogLine("407 " + request_line);
    SendAll(client,
            "HTTP/1.1 407 Proxy Authentication Required\r\n"
            "Proxy-Authenticate: Basic realm=\"quorvana-test\"\r\n"
            "Content-Length: 0\r\nConnection: close\r\n\r\n");
    ::close(client);
    return;
  }
  if (target.rfind("http://", 0) != 0) {
    LogLine("400 " + request_line);
    SendAll(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    ::close(client);
    return;
  }
  LogLine(request_line);
  const std::size_t path_at = target.find('/', 7);
  const std::string path = path_at == std::string::npos ? "/" : target.substr(path_at);
  const std::string method = request_line.substr(0, first);
  const std::string version = request_line.substr(last + 1);

  const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(config.upstream_port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (upstream < 0 ||
      ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    SendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    if (upstream >= 0) ::close(upstream);
    ::close(client);
    return;
  }
  // The Host header passes unchanged, so the upstream sees the host the client asked for.
  SendAll(upstream, method + " " + path + " " + version + "\r\n" + headers +
                        "Connection: close\r\n\r\n" + body);
  // Relays until the upstream closes or the client stops taking bytes.
  for (;;) {
    const ssize_t n = ::recv(upstream, buffer, sizeof buffer, 0);
    if (n <= 0 || !SendAll(client, std::string(buffer, static_cast<std::size_t>(n)))) break;
  }
  ::close(upstream);
  ::close(client);
}

int Usage() {
  std::cerr << "usage: quorvana-testproxy --upstream-port N [--port P] [--log FILE]\n"
               "                          [--user U --password W]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Config config;
  int port = 0;
  std::string log = "/dev/null";
  std::string user, password;
  // Options come in name and value pairs; an unknown name ends with the usage message.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const std::string value = argv[i + 1];
    if (name == "--port") {
      port = std::atoi(value.c_str());
    } else if (name == "--upstream-port") {
      config.upstream_port = std::atoi(value.c_str());
    } else if (name == "--log") {
      log = value;
    } else if (name == "--user") {
      user = value;
    } else if (name == "--password") {
      password = value;
    } else {
      return Usage();
    }
  }
  // An even argc means a name was given without a value, and the upstream port is required.
  if (argc % 2 == 0 || config.upstream_port <= 0) return Usage();
  // The login is enabled by --user alone, and the password may be empty.
  if (!user.empty()) config.login = "Basic " + Base64(user + ":" + password);
  log_file.open(log, std::ios::app);

  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 64) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    std::perror("quorvana-testproxy");
    return 1;
  }
  // Reports the bound port, which the system picks when --port is 0, so the caller can read it.
  std::cout << "PORT " << ntohs(address.sin_port) << std::endl;
  for (;;) {
    const int client = ::accept(listener, nullptr, nullptr);
    if (client < 0) continue;
    // std::thread copies config, so each handler has its own copy.
    std::thread(Serve, client, config).detach();
  }
}
