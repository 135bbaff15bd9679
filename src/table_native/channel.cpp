// Sealing, signing and numbering what a device sends; opening and checking
// what it receives.
#include "table_native/channel.h"

#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "table_native/aead.h"
#include "table_native/deflate.h"

namespace pp::table_native {
namespace {

// Small bodies do not shrink.
constexpr std::size_t kDeflateFrom_bytes = 64;

// Skips the version byte and takes the 8 bytes of session and 4 of number. GCM must not see a
// nonce twice under one key, so no session may repeat a number.
ByteView nonceOf(ByteView header) {
  return header.subspan(1, kAeadNonceBytes);
}

// Sealing and opening must build the same bytes here: a message moved to another subject, or with
// a changed header, then fails to open.
Bytes additionalData(ByteView header, const std::string& subject) {
  Bytes data(header.begin(), header.end());
  data.insert(data.end(), subject.begin(), subject.end());
  return data;
}

// The key a body carries for its own sender: a guest's in its join, the
// host's in its hello and welcome.
std::optional<table::PublicKey> carriedKey(const table::Body& body) {
  if (const auto* join = std::get_if<table::Join>(&body)) return join->device_key;
  if (const auto* hello = std::get_if<table::Hello>(&body)) return hello->host_key;
  if (const auto* welcome = std::get_if<table::Welcome>(&body)) return welcome->host_key;
  return std::nullopt;
}

}  // namespace

Table newHostedTable(const table::PublicKey& host_key) {
  return {base64url(deviceOf(host_key)), randomBytes(kTableKeyBytes)};
}

table::Device deviceOf(const table::PublicKey& key) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(key.data(), key.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("OpenSSL could not hash a key");
  table::Device device{};
  std::copy_n(digest, device.size(), device.begin());
  return device;
}

std::optional<table::Device> hostDeviceOf(const Table& table) {
  const std::optional<Bytes> id = fromBase64url(table.id);
  // The size is checked before the copy into a fixed array. Without a host device, fromItsSide
  // refuses every host kind.
  if (!id || id->size() != table::kDeviceBytes) return std::nullopt;
  table::Device device{};
  std::copy(id->begin(), id->end(), device.begin());
  return device;
}

std::string refusedNote(const Dropped& dropped) {
  // With 2 malformed and 1 replayed the note reads "3 messages failed the table's checks and were
  // dropped (2 malformed, 1 replayed)".
  const std::pair<int, const char*> kinds[] = {{dropped.malformed, "malformed"},
                                               {dropped.unauthentic, "unauthentic"},
                                               {dropped.replayed, "replayed"}};
  int total = 0;
  std::string counts;
  for (const auto& [count, kind] : kinds) {
    if (count == 0) continue;
    total += count;
    counts += (counts.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
  }
  if (total == 0) return {};
  return std::to_string(total) + (total == 1 ? " message" : " messages") +
         " failed the table's checks and " + (total == 1 ? "was" : "were") + " dropped (" + counts +
         ")";
}

Channel::Channel(const Table& table, DeviceKey key, const std::vector<std::string>& servers,
                 std::function<void()> wake)
    : table_(table),
      host_device_(hostDeviceOf(table)),
      key_(std::move(key)),
      device_(deviceOf(key_.publicKey())),
      relay_(servers, "pawns-parade table", std::move(wake)) {
  // A fresh random session for each channel lets number_ start from 0 again without repeating the
  // nonces of an earlier channel on the same table.
  const Bytes session = randomBytes(session_.size());
  std::copy(session.begin(), session.end(), session_.begin());
}

void Channel::listen(const std::string& stream) {
  relay_.subscribe(subjectOf(table_, stream));
}

void Channel::send(const std::string& stream, const table::Body& body, const table::Session& peer) {
  // Checked before the increment, as wrapping round would use this session's numbers, and so its
  // nonces, again.
  if (number_ == UINT32_MAX)
    throw std::runtime_error("the table has sent all the messages it can number");
  const table::Kind kind = table::kindOf(body);
  Bytes bytes = table::writeBody(body);
  std::uint8_t flags = 0;
  // A body of 64 bytes goes as it is, one of 65 is deflated. The flag tells the receiver to
  // inflate, and is set only for kinds that may carry it.
  if (table::mayDeflate(kind) && bytes.size() > kDeflateFrom_bytes) {
    bytes = deflateRaw(bytes);
    flags = table::kFlagDeflated;
  }
  const std::string subject = subjectOf(table_, stream);
  // Incremented first, so the first message is number 1; a receiver takes 0 for no message. The
  // number stays spent if a later step throws, so its nonce is not used for another message.
  const Bytes header = table::envelopeHeader(session_, ++number_);
  Bytes inner = table::writeInner(kind, device_, peer, flags, bytes);
  // The signature covers the header, the subject and the inner message as it stands before the
  // signature is appended. Sealing comes after, so the signature travels encrypted.
  table::appendSignature(inner, key_.sign(table::signedData(header, subject, inner)));
  Bytes sealed = header;
  const Bytes ciphertext =
      sealAead(table_.key, nonceOf(header), additionalData(header, subject), inner);
  sealed.insert(sealed.end(), ciphertext.begin(), ciphertext.end());
  // Receivers refuse anything above this limit, so the sender learns of it here, before publishing
  // or counting.
  if (sealed.size() > table::kMaxSealedBytes)
    throw std::runtime_error("a message of " + std::to_string(sealed.size()) +
                             " bytes is too long");
  relay_.publish(subject, sealed);
  sent_.messages += 1;
  sent_.bytes += static_cast<long>(sealed.size());
}

std::vector<Channel::Event> Channel::take() {
  std::vector<Event> events;
  for (RelayEvent& event : relay_.take()) {
    if (event.kind != RelayEvent::Kind::Message) {
      events.push_back({std::nullopt, event.kind == RelayEvent::Kind::Connected});
      continue;
    }
    // Counted before the checks, so the received traffic includes messages that are then dropped.
    received_.messages += 1;
    received_.bytes += static_cast<long>(event.data.size());
    if (std::optional<Received> message = open(event.subject, event.data))
      events.push_back({std::move(message), std::nullopt});
  }
  return events;
}

// Finds the key to check the signature with, but does not remember it: a carried key serves later
// messages only once the owner calls bind. A carried key that does not hash to the sender's device
// is refused outright, without trying the bound one.
std::optional<table::PublicKey> Channel::signerOf(const table::Inner& inner,
                                                  const std::optional<table::Body>& body) const {
  // A key that comes with its message counts only for the device it names.
  if (body)
    if (const std::optional<table::PublicKey> carried = carriedKey(*body))
      return deviceOf(*carried) == inner.device ? carried : std::nullopt;
  const auto known = keys_.find(inner.device);
  if (known == keys_.end()) return std::nullopt;
  return known->second;
}

bool Channel::fromItsSide(const table::Inner& inner) const {
  const bool from_host_device = host_device_ && inner.device == *host_device_;
  // The equality refuses both mismatches: a guest sending a host kind, and the host's device
  // sending a guest kind.
  return table::fromHost(inner.kind) == from_host_device;
}

// Runs the checks in order and counts a failure under the first that fails. Only a message that
// passes them all changes numbering_.
std::optional<Received> Channel::open(const std::string& subject, const Bytes& sealed) {
  const std::optional<table::EnvelopeHeader> header = table::readEnvelopeHeader(sealed);
  if (!header) {
    dropped_.malformed += 1;
    return std::nullopt;
  }
  const ByteView clear = ByteView(sealed).first(table::kHeaderBytes);
  const std::optional<Bytes> inner_bytes =
      openAead(table_.key, nonceOf(clear), additionalData(clear, subject),
               ByteView(sealed).subspan(table::kHeaderBytes));
  if (!inner_bytes) {
    dropped_.unauthentic += 1;
    return std::nullopt;
  }
  // The body and signed part are views into inner_bytes, which must stay alive until the signature
  // is checked.
  const std::optional<table::Inner> inner = table::readInner(*inner_bytes);
  if (!inner) {
    dropped_.malformed += 1;
    return std::nullopt;
  }
  // This only asks whether the number is new; it is recorded at the end, once the signature holds.
  if (!numbering_.fresh(inner->device, header->session, header->number)) {
    dropped_.replayed += 1;
    return std::nullopt;
  }
  std::optional<Bytes> inflated;
  if (inner->deflated()) {
    // The limit keeps a small message from inflating without bound.
    inflated = inflateRaw(inner->body, table::kMaxBodyBytes);
    if (!inflated) {
      dropped_.malformed += 1;
      return std::nullopt;
    }
  }
  // Read before the signature check because a hello, welcome or join brings the key needed for it.
  // An unreadable body is not dropped yet: signerOf then falls back to the bound key.
  std::optional<table::Body> body =
      table::readBody(inner->kind, inflated ? ByteView(*inflated) : inner->body);
  if (!fromItsSide(*inner)) {
    dropped_.unauthentic += 1;
    return std::nullopt;
  }
  // A device not heard from with its key yet: its hello or join comes.
  const std::optional<table::PublicKey> signer = signerOf(*inner, body);
  if (!signer) {
    dropped_.stale += 1;
    return std::nullopt;
  }
  if (!verifySignature(*signer, table::signedData(clear, subject, inner->signed_part),
                       inner->signature)) {
    dropped_.unauthentic += 1;
    return std::nullopt;
  }
  // Reached only with a good signature, so malformed here means the sender itself signed a body
  // that cannot be read.
  if (!body) {
    dropped_.malformed += 1;
    return std::nullopt;
  }
  // Recorded last, so that a message with a bad signature cannot use up a number of the device it
  // names.
  numbering_.see(inner->device, header->session, header->number);
  return Received{inner->kind, inner->device, header->session,
                  inner->peer, *signer,       std::move(*body)};
}

}  // namespace pp::table_native
