// The relay's NATS port through Debian's libnats, the NATS project's own C
// client: it connects (and, while the relay is down, keeps trying), keeps
// the subscriptions over a reconnection and holds what is published
// meanwhile, up to kHeldWhileDown_bytes. What arrives is queued and taken
// on the caller's thread, so the table's code runs on one thread only.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "table_native/bytes.h"

typedef struct __natsConnection natsConnection;
typedef struct __natsOptions natsOptions;
typedef struct __natsSubscription natsSubscription;
typedef struct __natsMsg natsMsg;

namespace pp::table_native {

inline constexpr int kHeldWhileDown_bytes = 1 << 20;

struct RelayEvent {
  enum class Kind { Message, Connected, Disconnected } kind;
  std::string subject;
  Bytes data;
};

class NatsRelay {
 public:
  // `wake` is called on libnats's threads whenever an event is queued.
  // Throws std::runtime_error when libnats refuses the options.
  NatsRelay(const std::vector<std::string>& servers, const std::string& name,
            std::function<void()> wake);
  ~NatsRelay();
  NatsRelay(const NatsRelay&) = delete;
  NatsRelay& operator=(const NatsRelay&) = delete;

  void subscribe(const std::string& subject);
  // False when the message could be neither sent nor held.
  bool publish(const std::string& subject, ByteView data);
  // The events since the last call, in the order they came.
  std::vector<RelayEvent> take();
  bool connected() const;

 private:
  static void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* self);
  static void onConnected(natsConnection*, void* self);
  static void onDisconnected(natsConnection*, void* self);
  static void onClosed(natsConnection*, void* self);
  void queue(RelayEvent event);

  std::function<void()> wake_;
  natsOptions* options_ = nullptr;
  natsConnection* connection_ = nullptr;
  std::vector<natsSubscription*> subscriptions_;
  mutable std::mutex lock_;
  std::condition_variable closed_signal_;
  std::vector<RelayEvent> events_;
  // Once closing, what libnats's threads still report is dropped; this
  // object goes only after libnats has called its last callback.
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace pp::table_native
