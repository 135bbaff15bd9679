// The table's codec against the test vectors the page's tests read too, and
// what a reader refuses.
#include "table/wire.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "vectors.h"

namespace pp::table {
namespace {

using testing::Vector;

// A deflated body, inflated as a platform would, within the bound.
Bytes inflated(ByteView bytes) {
  Bytes out(kMaxBodyBytes + 1);
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(bytes.data());
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return status == Z_STREAM_END ? out : Bytes{};
}

std::string readVector(const Vector& v) {
  const auto inner = readInner(v.bytes);
  if (!inner) return "refused";
  const Bytes body =
      inner->deflated() ? inflated(inner->body) : Bytes(inner->body.begin(), inner->body.end());
  const auto read = readBody(inner->kind, body);
  return read ? testing::describe(*inner, *read) : "refused";
}

TEST(TableWire, ReadsEveryVectorAsItSays) {
  const std::vector<Vector> vectors = testing::loadVectors();
  ASSERT_GT(vectors.size(), 20u);
  for (const Vector& v : vectors) EXPECT_EQ(readVector(v), v.read) << v.name;
}

// What is read writes back to the same bytes: one form for every message.
TEST(TableWire, WritesWhatItReadsBackToTheSameBytes) {
  for (const Vector& v : testing::loadVectors()) {
    const auto inner = readInner(v.bytes);
    if (!inner || inner->deflated()) continue;
    const auto body = readBody(inner->kind, inner->body);
    if (!body) continue;
    EXPECT_EQ(kindOf(*body), inner->kind) << v.name;
    Bytes again =
        writeInner(inner->kind, inner->device, inner->peer, inner->flags, writeBody(*body));
    appendSignature(again, inner->signature);
    EXPECT_EQ(again, v.bytes) << v.name;
  }
}

TEST(TableWire, TheEnvelopeHeaderNumbersFromOneInItsVersion) {
  const Session session{1, 2, 3, 4, 5, 6, 7, 8};
  Bytes sealed = envelopeHeader(session, 0x01020304);
  EXPECT_EQ(testing::hexOf(sealed), "02 01 02 03 04 05 06 07 08 01 02 03 04");
  sealed.resize(kHeaderBytes + kTagBytes);
  const auto header = readEnvelopeHeader(sealed);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->session, session);
  EXPECT_EQ(header->number, 0x01020304u);
  const struct {
    const char* what;
    Bytes bytes;
  } refused[] = {
      {"number 0",
       [&] {
         Bytes b = envelopeHeader(session, 0);
         b.resize(29);
         return b;
       }()},
      {"the first version",
       [&] {
         Bytes b = sealed;
         b[0] = 1;
         return b;
       }()},
      {"no room for the tag", Bytes(sealed.begin(), sealed.end() - 1)},
      {"over the limit",
       [&] {
         Bytes b = sealed;
         b.resize(kMaxSealedBytes + 1);
         return b;
       }()},
  };
  for (const auto& [what, bytes] : refused) EXPECT_FALSE(readEnvelopeHeader(bytes)) << what;
}

// The signature covers the header (session and number) and the subject, so
// neither can be moved to another message.
TEST(TableWire, WhatIsSignedHoldsTheHeaderTheSubjectAndTheMessage) {
  const Bytes header = envelopeHeader(Session{9, 9, 9, 9, 9, 9, 9, 9}, 7);
  const Bytes inner = writeInner(Kind::Ping, Device{}, Session{}, 0, {});
  const Bytes data = signedData(header, "pp.t.x.g", inner);
  EXPECT_EQ(testing::hexOf(data),
            testing::hexOf(header) + " 70 70 2e 74 2e 78 2e 67 " + testing::hexOf(inner));
}

}  // namespace
}  // namespace pp::table
