#include "net/YNetworkAddress.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "net/HashTestSupport.h"
#include "net/NetTestSupport.h"

namespace ynetworkaddress_test {

using HashTest::ExpectRaise;
using HashTest::Narrow;

namespace {

uint32_t AddressOf(std::array<unsigned char, 4> octets) {
  uint32_t address = 0;
  std::memcpy(&address, octets.data(), 4);
  return address;
}

struct ParseCase {
  const char* Text;
  bool IsAddress;
  std::array<unsigned char, 4> Octets;  // when IsAddress
};

const ParseCase ParseCases[] = {
    {"10.0.0.1", true, {10, 0, 0, 1}},
    {"127.0.0.1", true, {127, 0, 0, 1}},
    {"192.168.1.20", true, {192, 168, 1, 20}},
    {"localhost", false, {}},
    {"alpha.test", false, {}},
    // All bits set is the system's "no address", so this text goes to the
    // name look-up.
    {"255.255.255.255", false, {}},
    {"", false, {}},
};

}  // namespace

TEST(ParseIPv4Address, AcceptsDottedAddressesOnly) {
  for (const ParseCase& c : ParseCases) {
    SCOPED_TRACE(c.Text);
    uint32_t address = 0;
    EXPECT_EQ(ParseIPv4Address(YString::FromCString(c.Text), address), c.IsAddress);
    if (c.IsAddress) {
      EXPECT_EQ(address, AddressOf(c.Octets));
    }
  }
}

TEST(FormatIPv4Address, WritesTheOctetsInNetworkOrder) {
  const struct {
    std::array<unsigned char, 4> Octets;
    const char* Text;
  } cases[] = {
      {{192, 168, 1, 20}, "192.168.1.20"},
      {{0, 0, 0, 0}, "0.0.0.0"},
      {{255, 255, 255, 255}, "255.255.255.255"},
      {{10, 200, 3, 40}, "10.200.3.40"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(FormatIPv4Address(AddressOf(c.Octets))), c.Text);
    // The text reads back to the same address.
    uint32_t back = 0;
    ParseIPv4Address(FormatIPv4Address(AddressOf(c.Octets)), back);
    EXPECT_EQ(back, AddressOf(c.Octets));
  }
}

TEST(YNetworkAddress, NewRecordIsEmpty) {
  const YNetworkAddress address;
  EXPECT_FALSE(address.IsValid());
  EXPECT_EQ(address.GetAddress(), 0u);
  EXPECT_EQ(address.GetPort(), 0);
  EXPECT_TRUE(address.GetHostName().IsEmpty());
}

TEST(YNetworkAddress, ResolveTakesTheFirstAddressAndTheOfficialName) {
  NetTest::FakeResolverScope resolver;
  YNetworkAddress address;
  address.Resolve(YString("alpha.test"));
  EXPECT_TRUE(address.IsValid());
  EXPECT_EQ(address.GetAddress(), NetTest::Loopback());
  EXPECT_EQ(Narrow(address.GetHostName()), "alpha.test");
}

TEST(YNetworkAddress, ResolveOfAnUnknownNameRaisesAndChangesNothing) {
  NetTest::FakeResolverScope resolver;
  YNetworkAddress address;
  ExpectRaise([&] { address.Resolve(YString("nowhere.test")); }, "Could not resolve network name \"nowhere.test\".",
              512);
  EXPECT_FALSE(address.IsValid());
  EXPECT_TRUE(address.GetHostName().IsEmpty());
}

TEST(YNetworkAddress, SetAddressNamesItByReverseLookUp) {
  NetTest::FakeResolverScope resolver;
  const struct {
    uint32_t Address;
    const char* Name;  // empty: the look-up finds nothing, which is no error
  } cases[] = {
      {NetTest::Loopback(), "loopback.test"},
      {AddressOf({127, 0, 0, 9}), ""},
  };
  for (const auto& c : cases) {
    YNetworkAddress address;
    address.SetAddress(c.Address);
    EXPECT_TRUE(address.IsValid());
    EXPECT_EQ(address.GetAddress(), c.Address);
    EXPECT_EQ(Narrow(address.GetHostName()), c.Name);
  }
}

TEST(YNetworkAddress, SetAddressForgetsTheNameOfAnEarlierAddress) {
  NetTest::FakeResolverScope resolver;
  YNetworkAddress address;
  address.SetAddress(NetTest::Loopback());
  address.SetAddress(AddressOf({127, 0, 0, 9}));
  EXPECT_TRUE(address.GetHostName().IsEmpty());
}

}  // namespace ynetworkaddress_test
