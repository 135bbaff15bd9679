// ECDSA P-256 through OpenSSL 3's EVP interface, in WebCrypto's forms.
#include "table_native/device_key.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <stdexcept>

namespace pp::table_native {
namespace {

// Makes P-256 key pairs, signs with them and checks signatures from others. OpenSSL reads and
// writes signatures as DER while callers hold r and s as two fixed halves, so signing ends with a
// conversion out of DER and verifying begins with one into it. Failures while making a key or
// signing throw; while verifying they give false, as that input comes from elsewhere. OpenSSL
// objects sit in owning pointers with the deleters below, so early returns and throws free them.
constexpr const char* kCurve = "prime256v1";
constexpr std::size_t kHalf = kSignatureBytes / 2;

struct DigestFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct SignatureFree {
  void operator()(ECDSA_SIG* signature) const { ECDSA_SIG_free(signature); }
};
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BuildFree {
  void operator()(OSSL_PARAM_BLD* build) const { OSSL_PARAM_BLD_free(build); }
};
struct ParamsFree {
  void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};

// The public key of the raw point, or null when it is none on the curve.
std::unique_ptr<EVP_PKEY, KeyFree> publicKeyOf(ByteView point) {
  // 0x04 marks an uncompressed point: 1 byte of mark and 32 each for x and y make the 65.
  // Compressed points are refused here. The size is tested first, so an empty view is never
  // indexed.
  if (point.size() != kPublicKeyBytes || point[0] != 0x04) return nullptr;
  std::unique_ptr<OSSL_PARAM_BLD, BuildFree> build(OSSL_PARAM_BLD_new());
  if (!build ||
      OSSL_PARAM_BLD_push_utf8_string(build.get(), OSSL_PKEY_PARAM_GROUP_NAME, kCurve, 0) != 1 ||
      OSSL_PARAM_BLD_push_octet_string(build.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(),
                                       point.size()) != 1)
    return nullptr;
  // The builder may keep only pointers to what was pushed, so the point's bytes must live until
  // this call has made the parameters.
  std::unique_ptr<OSSL_PARAM, ParamsFree> params(OSSL_PARAM_BLD_to_param(build.get()));
  std::unique_ptr<EVP_PKEY_CTX, ContextFree> context(
      EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
      EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
    return nullptr;
  // Owned before the curve check, so a refused point frees its key on return.
  std::unique_ptr<EVP_PKEY, KeyFree> owned(key);
  // fromdata takes any bytes of the right length; the check looks at the curve.
  std::unique_ptr<EVP_PKEY_CTX, ContextFree> check(
      EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
  if (!check || EVP_PKEY_public_check(check.get()) != 1) return nullptr;
  return owned;
}

}  // namespace

void DeviceKey::Free::operator()(EVP_PKEY* key) const {
  EVP_PKEY_free(key);
}

// key_ takes ownership before the body runs, so the key is freed even when the body throws.
DeviceKey::DeviceKey(EVP_PKEY* key) : key_(key) {
  std::size_t length = 0;
  if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY, public_.data(),
                                      public_.size(), &length) != 1 ||
      length != kPublicKeyBytes)
    throw std::runtime_error("OpenSSL gave no public key for a new key pair");
}

DeviceKey DeviceKey::generate() {
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", kCurve);
  if (key == nullptr) throw std::runtime_error("OpenSSL could not make a key pair");
  return DeviceKey(key);
}

Signature DeviceKey::sign(ByteView data) const {
  std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
  // A P-256 signature in DER takes at most 72 bytes: 2 for the sequence and twice 2 + 33 for the
  // integers, where the 33rd byte is a zero that keeps a high first bit positive.
  unsigned char der[80];
  std::size_t der_length = sizeof der;
  if (!digest ||
      EVP_DigestSignInit(digest.get(), nullptr, EVP_sha256(), nullptr, key_.get()) != 1 ||
      EVP_DigestSign(digest.get(), der, &der_length, data.data(), data.size()) != 1)
    throw std::runtime_error("OpenSSL could not sign a message");
  const unsigned char* at = der;
  std::unique_ptr<ECDSA_SIG, SignatureFree> parsed(
      d2i_ECDSA_SIG(nullptr, &at, static_cast<long>(der_length)));
  Signature signature{};
  // DER drops leading zeros, so r may come as 31 bytes; the padded write puts a zero before it and
  // still fills 32. Without that s would start at the wrong place.
  if (!parsed || BN_bn2binpad(ECDSA_SIG_get0_r(parsed.get()), signature.data(), kHalf) != kHalf ||
      BN_bn2binpad(ECDSA_SIG_get0_s(parsed.get()), signature.data() + kHalf, kHalf) != kHalf)
    throw std::runtime_error("OpenSSL gave a signature of another form");
  return signature;
}

bool verifySignature(ByteView public_key, ByteView data, ByteView signature) {
  if (signature.size() != kSignatureBytes) return false;
  std::unique_ptr<EVP_PKEY, KeyFree> key = publicKeyOf(public_key);
  if (!key) return false;
  std::unique_ptr<ECDSA_SIG, SignatureFree> parsed(ECDSA_SIG_new());
  BIGNUM* r = BN_bin2bn(signature.data(), kHalf, nullptr);
  BIGNUM* s = BN_bin2bn(signature.data() + kHalf, kHalf, nullptr);
  // After set0 succeeds the signature owns r and s. On the way out below they are still this
  // function's to free, and BN_free accepts null.
  if (!parsed || r == nullptr || s == nullptr || ECDSA_SIG_set0(parsed.get(), r, s) != 1) {
    BN_free(r);
    BN_free(s);
    return false;
  }
  unsigned char* der = nullptr;
  const int der_length = i2d_ECDSA_SIG(parsed.get(), &der);
  if (der_length <= 0) return false;
  std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
  // Only 1 means a match: OpenSSL returns 0 for a wrong signature and may return a negative number
  // for an error.
  const bool valid =
      digest &&
      EVP_DigestVerifyInit(digest.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
      EVP_DigestVerify(digest.get(), der, static_cast<std::size_t>(der_length), data.data(),
                       data.size()) == 1;
  OPENSSL_free(der);
  return valid;
}

}  // namespace pp::table_native
