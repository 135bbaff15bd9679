// A window's guest that has heard no host yet: its join names no host
// session, which makes the host say hello at once instead of at its next
// round.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "relay_process.h"
#include "table_native/channel.h"
#include "table_native/table_guest.h"

namespace pp::table_native {
namespace {

TEST(TableGuestJoin, NamesNoHostSessionBeforeAHello) {
  if (natsServerPath().empty()) GTEST_SKIP() << "nats-server is not installed";
  RelayProcess relay;
  DeviceKey host_key = DeviceKey::generate();
  const Table table = newHostedTable(host_key.publicKey());
  Channel host(table, std::move(host_key), {relay.natsUrl()}, nullptr);
  host.listen("g");
  Channel device(table, DeviceKey::generate(), {relay.natsUrl()}, nullptr);
  auto segment = std::make_unique<std::byte[]>(sizeof(Segment));
  std::string error;
  ASSERT_TRUE(initSegment(segment.get(), false, 0, &error)) << error;
  // Built where other data lay before, as a window's heap has it: memory
  // fresh from the system is zeros and would hide what the join names.
  alignas(TableGuest) std::byte place[sizeof(TableGuest)];
  std::memset(place, 0xa5, sizeof place);
  auto* guest = new (place) TableGuest(*reinterpret_cast<Segment*>(segment.get()), device);
  std::optional<Received> join;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!join && std::chrono::steady_clock::now() < until) {
    guest->service(monotonicMicros());
    for (Channel::Event& event : host.take())
      if (event.message && event.message->kind == table::Kind::Join) join = event.message;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  guest->~TableGuest();
  ASSERT_TRUE(join) << "no join reached the host";
  EXPECT_EQ(join->peer, table::Session{});
}

}  // namespace
}  // namespace pp::table_native
