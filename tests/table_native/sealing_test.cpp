// OpenSSL's AES-256-GCM and ECDSA P-256 in WebCrypto's layout.
#include <gtest/gtest.h>

#include <string_view>

#include "table_native/aead.h"
#include "table_native/device_key.h"

namespace pp::table_native {
namespace {

// Checks the encryption and the signatures against fixed data and against small damage. The AEAD
// tests seal and open a published vector, then change one input at a time and expect opening to
// fail. The device key tests use fresh keys, so they compare no fixed signature and check only
// whether verification accepts or refuses. hexBytes turns the vector's hex into bytes, two digits
// to a byte.
Bytes hexBytes(std::string_view hex) {
  Bytes bytes;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
    bytes.push_back(
        static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)));
  return bytes;
}

// The GCM paper's test case 16 (AES-256, 96-bit nonce, additional data).
const Bytes kKey = hexBytes("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
const Bytes kNonce = hexBytes("cafebabefacedbaddecaf888");
const Bytes kAdditional = hexBytes("feedfacedeadbeeffeedfacedeadbeefabaddad2");
const Bytes kPlaintext = hexBytes(
    "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b5"
    "25"
    "b16aedf5aa0de657ba637b39");
// The ciphertext, as long as the plaintext, with the 16-byte tag on the last line joined to its
// end.
const Bytes kSealed = hexBytes(
    "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b10568288"
    "38"
    "c5f61e6393ba7a0abcc9f662"
    "76fc6ece0f4e1768cddf8853bb2d551b");

TEST(Aead, SealsAsThePublishedVector) {
  EXPECT_EQ(sealAead(kKey, kNonce, kAdditional, kPlaintext), kSealed);
  EXPECT_EQ(openAead(kKey, kNonce, kAdditional, kSealed), kPlaintext);
}

TEST(Aead, RefusesWhatWasNotSealedSo) {
  Bytes changed = kSealed;
  changed[3] ^= 1;
  Bytes other_nonce = kNonce;
  other_nonce[0] ^= 1;
  // One byte shorter: the additional data is not part of the sealed bytes, but the tag covers it.
  const Bytes other_additional(kAdditional.begin(), kAdditional.end() - 1);
  EXPECT_FALSE(openAead(kKey, kNonce, kAdditional, changed));
  EXPECT_FALSE(openAead(kKey, other_nonce, kAdditional, kSealed));
  EXPECT_FALSE(openAead(kKey, kNonce, other_additional, kSealed));
  // Shorter than the tag alone, so there is nothing to split off and check.
  EXPECT_FALSE(openAead(kKey, kNonce, kAdditional, ByteView(kSealed).first(15)));
  // A 16-byte key is the caller's mistake and throws, while data that fails to open only gives an
  // empty result.
  EXPECT_THROW(sealAead(ByteView(kKey).first(16), kNonce, {}, kPlaintext), std::invalid_argument);
}

TEST(DeviceKey, SignsWhatItsPublicKeyVerifies) {
  const DeviceKey device = DeviceKey::generate();
  const DeviceKey other = DeviceKey::generate();
  const Bytes data{1, 2, 3, 4, 5};
  const Signature signature = device.sign(data);
  // 0x04 marks an uncompressed point: the tag, then 32 bytes each of X and Y, 65 in all.
  EXPECT_EQ(device.publicKey()[0], 0x04);
  EXPECT_TRUE(verifySignature(device.publicKey(), data, signature));
  EXPECT_FALSE(verifySignature(other.publicKey(), data, signature));
  EXPECT_FALSE(verifySignature(device.publicKey(), Bytes{1, 2, 3, 4, 6}, signature));
  Signature changed = signature;
  // A signature is r and then s, 32 bytes each, so byte 40 falls in s.
  changed[40] ^= 0x10;
  EXPECT_FALSE(verifySignature(device.publicKey(), data, changed));
}

TEST(DeviceKey, RefusesKeysOffTheCurveAndMalformedSignatures) {
  const DeviceKey device = DeviceKey::generate();
  const Bytes data{9};
  const Signature signature = device.sign(data);
  PublicKey off_curve = device.publicKey();
  // The last byte of Y; with X unchanged the point no longer meets the curve's equation.
  off_curve[64] ^= 1;
  PublicKey compressed_tag = device.publicKey();
  // 0x02 belongs to the 33-byte compressed form, but the length here stays 65.
  compressed_tag[0] = 0x02;
  EXPECT_FALSE(verifySignature(off_curve, data, signature));
  EXPECT_FALSE(verifySignature(compressed_tag, data, signature));
  // The opposite mismatch: a compressed key's length under the uncompressed tag.
  EXPECT_FALSE(verifySignature(ByteView(device.publicKey()).first(33), data, signature));
  EXPECT_FALSE(verifySignature(device.publicKey(), data, ByteView(signature).first(63)));
  EXPECT_FALSE(verifySignature(device.publicKey(), data, Signature{}));
}

}  // namespace
}  // namespace pp::table_native
