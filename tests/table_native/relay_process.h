// The repository's relay (relay/nats.conf and tables.conf) as a test starts
// it: copied into a scratch folder with its ports moved to free loopback
// ports, nats-server started from it, stopped and started again on the same
// ports.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/temp_folder.h"

namespace pp {

// Where nats-server is, "" when it is not installed.
std::string natsServerPath();

class RelayProcess {
 public:
  RelayProcess();
  ~RelayProcess();
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  // The relay's NATS port, as a window names it.
  std::string natsUrl() const { return "nats://127.0.0.1:" + std::to_string(nats_port_); }
  void stop();
  void start();

 private:
  TempFolder folder_;
  int nats_port_ = 0;
  pid_t server_ = -1;
};

}  // namespace pp
