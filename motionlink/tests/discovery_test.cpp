// Finding controllers on the network and building the controller list.
#include <gtest/gtest.h>

#include <set>

#include "link_test_options.h"
#include "link_test_support.h"

namespace {

using linktest::LinkTest;

// Each test names the addresses discovery may reach and lets answers arrive in real time.
class MotionDiscovery : public LinkTest {
 protected:
  // Call this before the link searches; the local addresses are only replaced when some are given.
  void Target(std::vector<std::string> targets, std::vector<std::string> locals = {}) {
    auto options = Options(std::move(targets));
    options.time_scale = 1.0;  // the real 200 ms for answers to come in
    if (!locals.empty()) options.local_addresses = std::move(locals);
    motionlink::SetLinkTestOptions(options);
  }
  static std::string Name(const CardInfo& card) {
    // The name field holds up to 16 bytes with no terminator needed, so "CTRL-B-SIXTEEN-C" is read
    // whole.
    return std::string(card.name, strnlen(card.name, 16));
  }
  static std::string Ip(const CardInfo& card) {
    return std::to_string(card.ip[0]) + "." + std::to_string(card.ip[1]) + "." +
           std::to_string(card.ip[2]) + "." + std::to_string(card.ip[3]);
  }
};

// Of the five controllers only A and B must be listed: C's reply is 37 bytes long, D answers from
// another port and E claims another address.
TEST_F(MotionDiscovery, ListsEveryControllerThatAnswersProperlyAndNothingElse) {
  auto a = StartController(2, "CTRL-A");
  sim::UdpControllerOptions b_options;
  b_options.mask = {255, 255, 0, 0};
  b_options.gateway = {127, 0, 0, 9};
  auto b = StartController(3, "CTRL-B-SIXTEEN-C", b_options);
  sim::UdpControllerOptions short_reply;
  short_reply.discovery_reply_bytes = 37;
  auto c = StartController(4, "SHORT", short_reply);
  sim::UdpControllerOptions other_port;
  other_port.discovery_from_other_port = true;
  auto d = StartController(5, "PORT", other_port);
  sim::UdpControllerOptions other_address;
  other_address.discovery_claims_address = "127.0.0.77";
  auto e = StartController(6, "LIAR", other_address);
  // The link's own address is among the targets: its own request comes back.
  Target({Address(1), Address(2), Address(3), Address(4), Address(5), Address(6)});

  CMotionMgr link;
  link.m_ipString = Address(3);
  // Each listed card is marked selected exactly when its address equals m_ipString, and the
  // current card takes B's name, address, mask and gateway.
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 1);
  ASSERT_EQ(link.m_cardCount, 2);
  ASSERT_EQ(link.m_cardList.size(), 2u);
  std::set<std::string> names;
  for (const auto& card : link.m_cardList) {
    names.insert(Name(card));
    EXPECT_EQ(card.isNetwork, 1);
    EXPECT_EQ(card.selected, Ip(card) == Address(3) ? 1 : 0);
  }
  EXPECT_EQ(names, (std::set<std::string>{"CTRL-A", "CTRL-B-SIXTEEN-C"}));
  EXPECT_EQ(Name(link.m_currentCard), "CTRL-B-SIXTEEN-C");
  EXPECT_EQ(Ip(link.m_currentCard), Address(3));
  EXPECT_EQ((std::vector<int>(link.m_currentCard.subnetMask, link.m_currentCard.subnetMask + 4)),
            (std::vector<int>{255, 255, 0, 0}));
  EXPECT_EQ(link.m_currentCard.gateway[3], 9);
  EXPECT_TRUE(link.m_isOpen);
  EXPECT_GE(a->DiscoveryRequests(), 1u);
}

TEST_F(MotionDiscovery, EveryLocalAddressBroadcastsInTurn) {
  auto a = StartController(2, "CTRL-A");
  // Two local addresses each send one discovery request, so the one controller is listed twice.
  Target({Address(2)}, {Address(1), Address(9)});
  CMotionMgr link;
  link.m_ipString = Address(2);
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 1);
  ASSERT_TRUE(a->Settle());
  EXPECT_EQ(a->DiscoveryRequests(), 2u);
  ASSERT_EQ(link.m_cardCount, 2);  // the same controller, reached from both
  // Every entry with the connected address is marked.
  EXPECT_EQ(link.m_cardList[0].selected, 1);
  EXPECT_EQ(link.m_cardList[1].selected, 1);
  EXPECT_EQ(Ip(link.m_currentCard), Address(2));
}

TEST_F(MotionDiscovery, OpeningTheNetworkConnectsToTheFirstControllerFound) {
  auto a = StartController(2, "CTRL-A");
  Target({Address(2)});
  CMotionMgr link;
  // The search finds A, and the link connects to it, records the address, sets the text to "NET:"
  // plus that address and is able to exchange at once.
  EXPECT_EQ(link.IniMotion(4, 0, "0.0.0.0", port_), 1);
  EXPECT_EQ(link.m_workingType, 4);
  EXPECT_EQ(link.m_kind, LinkKind::kNetwork);
  EXPECT_EQ(link.m_ipString, Address(2));
  EXPECT_EQ(link.m_linkText, "NET:" + Address(2));
  EXPECT_TRUE(link.m_isOpen);
  EXPECT_EQ(link.m_currentCard.selected, 1);
  long state = -1;
  EXPECT_EQ(link.GetNowStatus(state), 0);
}

TEST_F(MotionDiscovery, WithNothingFoundTheListStaysOrEmptiesAsTheUsbListSays) {
  Target({Address(250)});
  CMotionMgr link;
  link.m_cardList.resize(1);
  link.m_cardCount = 1;
  // With no controller found and the USB list unavailable, the search returns 0 and the old entry
  // stays; once listing works, it returns 1 and empties the list, and IniMotion then fails and
  // leaves the link closed.
  usb_.Backend().SetListable(false);
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 0);
  EXPECT_EQ(link.m_cardList.size(), 1u);

  usb_.Backend().SetListable(true);
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 1);
  EXPECT_TRUE(link.m_cardList.empty());
  EXPECT_EQ(link.m_cardCount, 0);
  EXPECT_EQ(link.IniMotion(1, 0, "0.0.0.0", port_), 0);
  EXPECT_FALSE(link.m_isOpen);
}

TEST_F(MotionDiscovery, TheProcessWideLinkIsCreatedOnceAndOpensOnItsOwn) {
  auto a = StartController(2, "CTRL-A");
  Target({Address(2)});
  // The process-wide link goes again however the test ends.
  struct Release {
    // The destructor also runs when an ASSERT leaves the test early, so the shared link never
    // leaks into later tests.
    ~Release() { ReleaseMotorMgr(); }
  } release;
  CMotionMgr* first = GetMotionMgr();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetMotionMgr(), first);
  EXPECT_TRUE(first->m_isOpen);
  EXPECT_EQ(first->m_ipString, Address(2));
}

TEST_F(MotionDiscovery, ALoopbackAddressAskedForIsSearchedBesidesTheNetwork) {
  struct Forget {
    // Clears the added loopback addresses when the test ends, however it ends.
    ~Forget() { motionlink::ForgetLoopbackSearches(); }
  } forget;
  auto a = StartController(2, "CTRL-A");
  Target({Address(250)});
  CMotionMgr link;
  link.UpdateNetAllCardInfo();
  EXPECT_EQ(link.m_cardCount, 0);  // the network search alone misses it
  const std::size_t requests_before = a->DiscoveryRequests();

  // Each of these is refused, including loopback forms other than the controller's exact address,
  // a host name, a padded address and an empty string.
  const std::vector<std::string> refused_addresses{
      "10.0.0.2", "127.0.0.1", "127.0.0.0", "127.0.0.255", "127.1", "localhost",
      " " + Address(2), ""};
  for (const std::string& refused : refused_addresses)
    EXPECT_FALSE(AddLoopbackSearchAddress(refused)) << refused;
  ASSERT_TRUE(AddLoopbackSearchAddress(Address(2)));
  // A repeat is accepted, but the address is searched only once: the controller sees exactly one
  // more discovery request.
  ASSERT_TRUE(AddLoopbackSearchAddress(Address(2)));  // once is enough
  link.m_ipString = Address(2);
  EXPECT_EQ(link.UpdateNetAllCardInfo(), 1);
  ASSERT_EQ(link.m_cardCount, 1);
  EXPECT_EQ(Name(link.m_cardList[0]), "CTRL-A");
  EXPECT_EQ(Ip(link.m_currentCard), Address(2));
  ASSERT_TRUE(a->Settle());
  EXPECT_EQ(a->DiscoveryRequests() - requests_before, 1u);
}

}  // namespace
