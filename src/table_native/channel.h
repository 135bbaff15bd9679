// One device's line to its table over the relay: every message it sends
// numbered, signed with its own key (ECDSA P-256) and sealed with the
// table's (AES-256-GCM); every message it receives opened, its signature
// checked against the key bound to its sender, its number against what was
// seen, then read. What fails is dropped and counted, never half read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "table/numbering.h"
#include "table/wire.h"
#include "table_native/device_key.h"
#include "table_native/nats_relay.h"
#include "table_native/table_link.h"

namespace pp::table_native {

// The device id of a public key: the first 16 bytes of its SHA-256.
table::Device deviceOf(const table::PublicKey& key);
// A table id is the base64url of its host's device id.
// A new table of the host with `host_key`, with a random key.
Table newHostedTable(const table::PublicKey& host_key);
std::optional<table::Device> hostDeviceOf(const Table& table);

struct Received {
  table::Kind kind{};
  table::Device device{};
  table::Session session{};  // the sender's
  table::Session peer{};     // the session it is meant for; zeros: all
  table::PublicKey key{};    // the sender's
  table::Body body;
};

struct Dropped {
  int malformed = 0;
  int unauthentic = 0;
  int replayed = 0;
  int unseated = 0;
  int stale = 0;
};

// What a device says, when it leaves its table, of the messages that failed
// their checks (a fault, or someone tampering); empty when none did. Keys out
// of turn and messages of an old session are no one's fault.
std::string refusedNote(const Dropped& dropped);

struct Traffic {
  long messages = 0;
  long bytes = 0;
};

class Channel {
 public:
  // `wake` as NatsRelay's.
  Channel(const Table& table, DeviceKey key, const std::vector<std::string>& servers,
          std::function<void()> wake);

  const table::Device& device() const { return device_; }
  const table::Session& session() const { return session_; }
  const PublicKey& publicKey() const { return key_.publicKey(); }

  // A key the sender of `device` signs with, from what this device knows:
  // the host's from its hello, a guest's from its join.
  void bind(const table::Device& device, const table::PublicKey& key) { keys_[device] = key; }

  void listen(const std::string& stream);
  void send(const std::string& stream, const table::Body& body, const table::Session& peer = {});

  // What came since the last call: messages that passed every check, and
  // the relay's connection going and coming (as nullopt plus `connected`).
  struct Event {
    std::optional<Received> message;
    std::optional<bool> connected;
  };
  std::vector<Event> take();

  Dropped& dropped() { return dropped_; }
  const Dropped& dropped() const { return dropped_; }
  const Traffic& sent() const { return sent_; }
  const Traffic& received() const { return received_; }

 private:
  std::optional<Received> open(const std::string& subject, const Bytes& sealed);
  // A host kind from the table's device id, a guest kind from another.
  bool fromItsSide(const table::Inner& inner) const;
  std::optional<table::PublicKey> signerOf(const table::Inner& inner,
                                           const std::optional<table::Body>& body) const;

  Table table_;
  std::optional<table::Device> host_device_;
  DeviceKey key_;
  table::Device device_{};
  table::Session session_{};
  std::uint32_t number_ = 0;
  std::map<table::Device, table::PublicKey> keys_;
  table::Numbering numbering_;
  Dropped dropped_;
  Traffic sent_;
  Traffic received_;
  NatsRelay relay_;
};

}  // namespace pp::table_native
