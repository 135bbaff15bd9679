// The table's test vectors (tests/data/table_vectors.txt), which the page's
// tests read too: each a name, the bytes of a message as it is inside the
// seal, and what a reader makes of it, written as one line of JSON, or
// "refused".
#pragma once

#include <string>
#include <vector>

#include "table/wire.h"

namespace pp::table::testing {

struct Vector {
  std::string name;
  Bytes bytes;
  std::string read;  // "refused" or the message as describe() writes it
};

std::vector<Vector> loadVectors();
// Hex pairs; "XX*N" is the byte XX N times.
std::string hexOf(ByteView bytes);
Bytes bytesOfHex(const std::string& text);
// The message as one line of JSON, its keys in a fixed order, bytes in hexOf.
std::string describe(const Inner& inner, const Body& body);

}  // namespace pp::table::testing
