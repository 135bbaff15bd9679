// AES-256-GCM through OpenSSL's EVP interface.
#include "table_native/aead.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace pp::table_native {
namespace {

// Lets Cipher free its context on every way out, the early null returns and the throws included.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// OpenSSL gets bare pointers without lengths, so a short key or nonce would be read past its end
// if it were not stopped here.
void checkSizes(ByteView key, ByteView nonce) {
  if (key.size() != kAeadKeyBytes || nonce.size() != kAeadNonceBytes)
    throw std::invalid_argument("AES-256-GCM takes a 32-byte key and a 12-byte nonce");
}

// A context for `key` and `nonce` that has taken `additional`, or null.
Cipher started(bool encrypt, ByteView key, ByteView nonce, ByteView additional) {
  Cipher cipher(EVP_CIPHER_CTX_new());
  int ignored = 0;
  // No nonce length is set, because GCM's default in OpenSSL is the 12 bytes checkSizes asks for.
  if (!cipher || EVP_CipherInit_ex(cipher.get(), EVP_aes_256_gcm(), nullptr, key.data(),
                                   nonce.data(), encrypt ? 1 : 0) != 1)
    return nullptr;
  // A null output pointer makes EVP take the input as additional data; it must go in before any of
  // the text.
  if (!additional.empty() && EVP_CipherUpdate(cipher.get(), nullptr, &ignored, additional.data(),
                                              static_cast<int>(additional.size())) != 1)
    return nullptr;
  return cipher;
}

}  // namespace

Bytes randomBytes(std::size_t count) {
  Bytes bytes(count);
  if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
    throw std::runtime_error("the system gives no random bytes");
  return bytes;
}

Bytes sealAead(ByteView key, ByteView nonce, ByteView additional, ByteView plaintext) {
  checkSizes(key, nonce);
  Cipher cipher = started(true, key, nonce, additional);
  // GCM does not pad, so 100 bytes of plaintext give 100 of ciphertext and, with the tag, 116.
  Bytes sealed(plaintext.size() + kAeadTagBytes);
  int written = 0;
  int last = 0;
  // The tag can be fetched only after the final call, which completes it; it goes right behind the
  // ciphertext.
  if (!cipher ||
      EVP_EncryptUpdate(cipher.get(), sealed.data(), &written, plaintext.data(),
                        static_cast<int>(plaintext.size())) != 1 ||
      EVP_EncryptFinal_ex(cipher.get(), sealed.data() + written, &last) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_GET_TAG, kAeadTagBytes,
                          sealed.data() + plaintext.size()) != 1)
    throw std::runtime_error("OpenSSL could not seal a message");
  return sealed;
}

std::optional<Bytes> openAead(ByteView key, ByteView nonce, ByteView additional, ByteView sealed) {
  checkSizes(key, nonce);
  if (sealed.size() < kAeadTagBytes) return std::nullopt;
  const std::size_t length = sealed.size() - kAeadTagBytes;
  Cipher cipher = started(false, key, nonce, additional);
  Bytes plaintext(length);
  // A copy, since the control call takes a pointer to mutable bytes and `sealed` is a read-only
  // view.
  Bytes tag(sealed.begin() + static_cast<std::ptrdiff_t>(length), sealed.end());
  int written = 0;
  int last = 0;
  // The update call already writes plaintext, but only the final call compares the tag, which must
  // be set before it. Until that succeeds the bytes are unproven, so a failure returns none of
  // them.
  if (!cipher ||
      EVP_DecryptUpdate(cipher.get(), plaintext.data(), &written, sealed.data(),
                        static_cast<int>(length)) != 1 ||
      EVP_CIPHER_CTX_ctrl(cipher.get(), EVP_CTRL_GCM_SET_TAG, kAeadTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(cipher.get(), plaintext.data() + written, &last) != 1)
    return std::nullopt;
  return plaintext;
}

}  // namespace pp::table_native
