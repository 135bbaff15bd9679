// libnats behind the table's small interface.
#include "table_native/nats_relay.h"

#include <nats/nats.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace pp::table_native {
namespace {

// Connects to NATS servers and carries events from the library's threads to the caller's. The
// static callbacks get the object as their last argument, turn what happened into a RelayEvent and
// put it in events_ under lock_; then wake_ tells the caller, who collects the batch with take().
// Publishing and subscribing go straight to the library. Teardown runs in a fixed order,
// subscriptions, connection, options, then the library with the last relay, because callbacks hold
// a bare pointer to this object.
constexpr int kReconnectWait_ms = 500;
constexpr int kConnectTimeout_ms = 5000;
// Used for each subscription's drain and again for the closed callback: with three subscriptions
// these waits and the flush can take 3 * 2000 + 500 + 2000 = 8500 ms in the destructor.
constexpr int kDrain_ms = 2000;
constexpr int kFlush_ms = 500;
constexpr const char* kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

// The library's threads and memory go with the last connection: closing it
// waits for every connection to have gone.
std::mutex g_library_lock;
int g_connections = 0;

void check(natsStatus status, const char* what) {
  if (status != NATS_OK)
    throw std::runtime_error(std::string("the relay's client refused ") + what + ": " +
                             natsStatus_GetText(status));
}

bool anySecure(const std::vector<std::string>& servers) {
  for (const std::string& server : servers)
    if (server.starts_with("tls://")) return true;
  return false;
}

}  // namespace

NatsRelay::NatsRelay(const std::vector<std::string>& servers, const std::string& name,
                     std::function<void()> wake)
    : wake_(std::move(wake)) {
  {
    std::lock_guard<std::mutex> held(g_library_lock);
    check(nats_Open(-1), "to start");
    ++g_connections;
  }
  check(natsOptions_Create(&options_), "its options");
  std::vector<const char*> urls;
  for (const std::string& server : servers) urls.push_back(server.c_str());
  check(natsOptions_SetServers(options_, urls.data(), static_cast<int>(urls.size())),
        "the relay's address");
  check(natsOptions_SetName(options_, name.c_str()), "the connection's name");
  check(natsOptions_SetTimeout(options_, kConnectTimeout_ms), "a timeout");
  // A negative count means no limit, so a long outage doesn't end in a closed connection.
  check(natsOptions_SetMaxReconnect(options_, -1), "to reconnect");
  check(natsOptions_SetReconnectWait(options_, kReconnectWait_ms), "to reconnect");
  check(natsOptions_SetReconnectBufSize(options_, kHeldWhileDown_bytes), "a buffer");
  // A device never reads what it sent itself.
  check(natsOptions_SetNoEcho(options_, true), "no echo");
  check(natsOptions_SetSendAsap(options_, true), "to send at once");
  check(natsOptions_SetDisconnectedCB(options_, onDisconnected, this), "a callback");
  check(natsOptions_SetReconnectedCB(options_, onConnected, this), "a callback");
  check(natsOptions_SetClosedCB(options_, onClosed, this), "a callback");
  // With a callback given, a failed first connect goes on in the background; without one the
  // constructor would block while the library retries.
  check(natsOptions_SetRetryOnFailedConnect(options_, true, onConnected, this), "to retry");
  if (anySecure(servers)) {
    check(natsOptions_SetSecure(options_, true), "TLS");
    if (std::filesystem::exists(kSystemCertificates))
      check(natsOptions_LoadCATrustedCertificates(options_, kSystemCertificates),
            "the system's certificates");
  }
  const natsStatus status = natsConnection_Connect(&connection_, options_);
  // Not yet connected: libnats goes on trying and calls onConnected.
  if (status == NATS_OK)
    queue({RelayEvent::Kind::Connected, {}, {}});
  else if (status != NATS_NOT_YET_CONNECTED)
    check(status, "to connect");
}

// Must not run on one of libnats's callback threads, since it waits for callbacks to finish.
NatsRelay::~NatsRelay() {
  {
    std::lock_guard<std::mutex> held(lock_);
    // Set under the lock, so a callback that reaches queue() later drops its event and doesn't
    // call wake_.
    closing_ = true;
  }
  for (natsSubscription* subscription : subscriptions_) {
    // Every message under way goes to its callback, which drops it, first.
    if (natsSubscription_Drain(subscription) == NATS_OK)
      natsSubscription_WaitForDrainCompletion(subscription, kDrain_ms);
    natsSubscription_Destroy(subscription);
  }
  if (connection_ != nullptr) {
    // What was published last (a host's word that it goes) leaves first.
    if (natsConnection_Status(connection_) == NATS_CONN_STATUS_CONNECTED)
      natsConnection_FlushTimeout(connection_, kFlush_ms);
    natsConnection_Close(connection_);
    // The closed callback is the connection's last.
    std::unique_lock<std::mutex> held(lock_);
    // The predicate also covers a callback that ran before this wait began. onClosed sets closed_
    // itself instead of going through queue(), which by now drops everything.
    closed_signal_.wait_for(held, std::chrono::milliseconds(kDrain_ms), [this] { return closed_; });
    held.unlock();
    natsConnection_Destroy(connection_);
  }
  natsOptions_Destroy(options_);
  std::lock_guard<std::mutex> held(g_library_lock);
  if (--g_connections == 0) nats_CloseAndWait(0);
}

void NatsRelay::subscribe(const std::string& subject) {
  natsSubscription* subscription = nullptr;
  check(natsConnection_Subscribe(&subscription, connection_, subject.c_str(), onMessage, this),
        "a subscription");
  subscriptions_.push_back(subscription);
}

bool NatsRelay::publish(const std::string& subject, ByteView data) {
  // True says that the client took the bytes, not that anyone received them.
  return natsConnection_Publish(connection_, subject.c_str(), data.data(),
                                static_cast<int>(data.size())) == NATS_OK;
}

std::vector<RelayEvent> NatsRelay::take() {
  std::lock_guard<std::mutex> held(lock_);
  // The swap leaves an empty queue, so an event is handed out once and the lock is held only
  // briefly.
  return std::exchange(events_, {});
}

bool NatsRelay::connected() const {
  return natsConnection_Status(connection_) == NATS_CONN_STATUS_CONNECTED;
}

void NatsRelay::onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* self) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(message));
  // Subject and data point into the message, so both are copied before it is destroyed. The
  // callback owns the message and has to free it.
  RelayEvent event{RelayEvent::Kind::Message, natsMsg_GetSubject(message),
                   Bytes(data, data + natsMsg_GetDataLength(message))};
  natsMsg_Destroy(message);
  static_cast<NatsRelay*>(self)->queue(std::move(event));
}

void NatsRelay::onConnected(natsConnection*, void* self) {
  static_cast<NatsRelay*>(self)->queue({RelayEvent::Kind::Connected, {}, {}});
}

void NatsRelay::onDisconnected(natsConnection*, void* self) {
  static_cast<NatsRelay*>(self)->queue({RelayEvent::Kind::Disconnected, {}, {}});
}

void NatsRelay::onClosed(natsConnection*, void* self) {
  auto* relay = static_cast<NatsRelay*>(self);
  std::lock_guard<std::mutex> held(relay->lock_);
  relay->closed_ = true;
  relay->closed_signal_.notify_all();
}

void NatsRelay::queue(RelayEvent event) {
  {
    std::lock_guard<std::mutex> held(lock_);
    if (closing_) return;
    events_.push_back(std::move(event));
  }
  // Called with lock_ released, so wake_ may itself call take() without a deadlock.
  if (wake_) wake_();
}

}  // namespace pp::table_native
