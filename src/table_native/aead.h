// AES-256-GCM from OpenSSL, laid out as WebCrypto lays it out: the
// ciphertext followed by its 16-byte tag, a 12-byte nonce.
#pragma once

#include <optional>

#include "table_native/bytes.h"

namespace pp::table_native {

inline constexpr std::size_t kAeadKeyBytes = 32;
inline constexpr std::size_t kAeadNonceBytes = 12;
inline constexpr std::size_t kAeadTagBytes = 16;

// The ciphertext and tag of `plaintext` under `key` (32 bytes) and `nonce`
// (12 bytes), authenticating `additional` too. Throws std::invalid_argument
// on a key or nonce of another size.
Bytes sealAead(ByteView key, ByteView nonce, ByteView additional, ByteView plaintext);

// The plaintext, or nullopt when `sealed` is not authentic under these (a
// wrong key, nonce or additional data, a changed byte, too short for a tag).
std::optional<Bytes> openAead(ByteView key, ByteView nonce, ByteView additional, ByteView sealed);

}  // namespace pp::table_native
