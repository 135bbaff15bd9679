// Starting and stopping the test's relay.
#include "relay_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace pp {
namespace {

// Runs nats-server as a child process on loopback ports picked for each test. The constructor
// picks the ports and writes the edited configuration, then start() forks the server and polls
// until it accepts connections. stop() ends the child and waits for it, so start() may follow;
// server_ is above zero only while there is a child to end.
int freePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the system choose one; getsockname then reads it back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("no free port");
  // Released before the number is handed on, since the server has to bind it itself.
  close(s);
  return ntohs(address.sin_port);
}

bool accepts(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return connected;
}

// A file that cannot be opened reads as empty text, not as an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string natsServerPath() {
  for (const char* candidate : {"/usr/sbin/nats-server", "/usr/bin/nats-server"})
    if (access(candidate, X_OK) == 0) return candidate;
  return "";
}

RelayProcess::RelayProcess() {
  const std::string relay = std::string(PP_SOURCE_DIR) + "/relay/";
  nats_port_ = freePort();
  std::string config = readFile(relay + "nats.conf");
  // Picked here and not in start(), so natsUrl() still holds after a restart.
  config = std::regex_replace(config, std::regex("listen: 127\\.0\\.0\\.1:4216"),
                              "listen: 127.0.0.1:" + std::to_string(nats_port_));
  config = std::regex_replace(config, std::regex("127\\.0\\.0\\.1:8016"),
                              "127.0.0.1:" + std::to_string(freePort()));
  // The unnamed streams close at the end of their statements, so both files are complete on disk
  // before start() runs.
  std::ofstream(folder_.file("nats.conf")) << config;
  std::ofstream(folder_.file("tables.conf")) << readFile(relay + "tables.conf");
  start();
}

RelayProcess::~RelayProcess() {
  stop();
}

void RelayProcess::start() {
  const std::string server = natsServerPath();
  if (server.empty())
    throw std::runtime_error("nats-server is missing: scripts/install-deps installs it");
  const std::string config = folder_.file("nats.conf");
  const std::string log = folder_.file("relay.log");
  server_ = fork();
  if (server_ == 0) {
    // A test that dies takes its relay with it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    execl(server.c_str(), server.c_str(), "-c", config.c_str(), "-l", log.c_str(), nullptr);
    // Reached only when execl fails; _exit skips the exit handlers and buffered output the child
    // copied from the test.
    _exit(127);
  }
  // Up to 500 waits of 10 ms, so about five seconds before the log goes into the error.
  for (int tries = 0; tries < 500 && !accepts(nats_port_); ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!accepts(nats_port_)) throw std::runtime_error("the relay did not start: " + readFile(log));
}

void RelayProcess::stop() {
  // Makes a second stop harmless, as when the destructor follows a test's own stop().
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  // Reaps the child and holds the caller until it has really exited, so a restart does not meet it
  // on the same ports.
  waitpid(server_, nullptr, 0);
  server_ = -1;
}

}  // namespace pp
