// A device's own key pair at a table: ECDSA P-256 with SHA-256 from OpenSSL,
// in WebCrypto's forms, so a page checks what a window signs and the other
// way round: the public key as the 65-byte uncompressed point ("raw"), a
// signature as r and s of 32 bytes each (IEEE P1363), not DER.
#pragma once

#include <array>
#include <memory>

#include "table_native/bytes.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace pp::table_native {

inline constexpr std::size_t kPublicKeyBytes = 65;
inline constexpr std::size_t kSignatureBytes = 64;

using PublicKey = std::array<std::uint8_t, kPublicKeyBytes>;
using Signature = std::array<std::uint8_t, kSignatureBytes>;

class DeviceKey {
 public:
  // A new key pair; throws std::runtime_error when OpenSSL cannot make one.
  static DeviceKey generate();

  const PublicKey& publicKey() const { return public_; }
  Signature sign(ByteView data) const;

 private:
  struct Free {
    void operator()(EVP_PKEY* key) const;
  };
  explicit DeviceKey(EVP_PKEY* key);

  std::unique_ptr<EVP_PKEY, Free> key_;
  PublicKey public_{};
};

// Whether `signature` is `data` signed by the key whose public half is
// `public_key`; false for a point off the curve or a malformed signature.
bool verifySignature(ByteView public_key, ByteView data, ByteView signature);

}  // namespace pp::table_native
