/*
 * Checks how events reach their listeners: order, duplicates, removal, changes made during a post,
 * nested posts and the dispatcher's own lifetime. Handlers append their label and payload to one
 * shared list, and comparing that list exactly proves both who ran and in what order. The list
 * lives outside the fixture, so it is cleared before each test.
 */
#include "game/core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "tests/support/SimFixture.h"

namespace gf {
namespace {

using Observer::EventCallback;
using Observer::EventDispatcher;

std::vector<std::string> heard;

class Listener : public Component {
  GF_COMPONENT(Listener)

 public:
  std::string label;
  std::function<void()> extra;  // runs inside the handler

  // The entry is written before extra runs, so whatever a nested post delivers is listed after it.
  // A payload must be an int or empty; any_cast throws on another type.
  void OnUpgrade(const std::any& payload) {
    heard.push_back(label + ":" +
                    (payload.has_value() ? std::to_string(std::any_cast<int>(payload)) : "empty"));
    if (extra) extra();
  }
  void Other(const std::any&) { heard.push_back(label + ":other"); }
  // Builds a new callback on each call. Removal works with it because callbacks compare by owner
  // and handler, not by identity.
  EventCallback Upgrade() { return EventCallback::Of(this, &Listener::OnUpgrade); }
};

class EventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { heard.clear(); }
  Listener& Make(const std::string& label) {
    auto& l = sim.Create(label)->AddComponent<Listener>();
    l.label = label;
    return l;
  }
  SimFixture sim;
};

TEST_F(EventDispatcherTest, InstanceIsMadeOnFirstUseOnItsOwnObject) {
  // Asking whether there is an instance must not create one, so this check comes before the first
  // Instance() call.
  EXPECT_FALSE(EventDispatcher::HasInstance());
  EventDispatcher* d = EventDispatcher::Instance();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->gameObject().name(), "Singleton - EventDispatcher");
  EXPECT_EQ(EventDispatcher::Instance(), d);
}

TEST_F(EventDispatcherTest, ListenersRunInRegistrationOrderAndTwiceWhenRegisteredTwice) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto* d = EventDispatcher::Instance();
  d->RegisterListener(EventID::UpgradeStats, b.Upgrade());
  d->RegisterListener(EventID::UpgradeStats, a.Upgrade());
  d->RegisterListener(EventID::UpgradeStats, b.Upgrade());
  d->PostEvent(EventID::UpgradeStats, 7);
  EXPECT_EQ(heard, (std::vector<std::string>{"b:7", "a:7", "b:7"}));

  heard.clear();
  // Only one registration is removed per call: b, a, b becomes b, a.
  d->RemoveListener(EventID::UpgradeStats, b.Upgrade());  // a fresh callback matches
  d->PostEvent(EventID::UpgradeStats, 8);
  EXPECT_EQ(heard, (std::vector<std::string>{"b:8", "a:8"})) << "the last registration goes";
}

TEST_F(EventDispatcherTest, CallbacksDifferByOwnerAndByHandler) {
  auto& a = Make("a");
  auto& b = Make("b");
  EXPECT_EQ(a.Upgrade(), a.Upgrade());
  EXPECT_FALSE(a.Upgrade() == b.Upgrade());
  EXPECT_FALSE(a.Upgrade() == EventCallback::Of(&a, &Listener::Other));
}

TEST_F(EventDispatcherTest, TopicWithNoListenersLeftIsRemovedOnPost) {
  auto& a = Make("a");
  auto* d = EventDispatcher::Instance();
  d->PostEvent(EventID::UpdateRewardBag);  // never registered: nothing happens
  // -1 means the topic does not exist, while 0 means it exists with an empty list.
  EXPECT_EQ(d->ListenerCount(EventID::UpdateRewardBag), -1);
  d->RegisterListener(EventID::UpdateRewardBag, a.Upgrade());
  d->RemoveListener(EventID::UpdateRewardBag, a.Upgrade());
  EXPECT_EQ(d->ListenerCount(EventID::UpdateRewardBag), 0) << "removal keeps the topic";
  d->PostEvent(EventID::UpdateRewardBag);
  EXPECT_EQ(d->ListenerCount(EventID::UpdateRewardBag), -1);
  EXPECT_TRUE(heard.empty());
}

TEST_F(EventDispatcherTest, ChangesDuringAPostTakeEffectAtTheNextPost) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto& c = Make("c");
  auto* d = EventDispatcher::Instance();
  // A post delivers to the listeners it had when it began. So b, removed here, still hears 1, and
  // c, added here, first hears 2.
  a.extra = [&] {
    d->RemoveListener(EventID::UpgradeStats, b.Upgrade());
    d->RegisterListener(EventID::UpgradeStats, c.Upgrade());
    a.extra = nullptr;
  };
  d->RegisterListener(EventID::UpgradeStats, a.Upgrade());
  d->RegisterListener(EventID::UpgradeStats, b.Upgrade());
  d->PostEvent(EventID::UpgradeStats, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:1"}));
  heard.clear();
  d->PostEvent(EventID::UpgradeStats, 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:2", "c:2"}));
}

TEST_F(EventDispatcherTest, NestedPostsDeliverEachOwnList) {
  auto& a = Make("a");
  auto& b = Make("b");
  auto* d = EventDispatcher::Instance();
  bool nested = false;
  a.extra = [&] {
    if (nested) return;
    nested = true;
    // This post runs to its end inside a's handler, before the outer post goes on to b, which is
    // why b:3 comes ahead of b:1.
    d->PostEvent(EventID::OnChangeSkin, 3);
  };
  d->RegisterListener(EventID::UpgradeStats, a.Upgrade());
  d->RegisterListener(EventID::UpgradeStats, b.Upgrade());
  d->RegisterListener(EventID::OnChangeSkin, b.Upgrade());
  d->PostEvent(EventID::UpgradeStats, 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:1", "b:3", "b:1"}));
}

TEST_F(EventDispatcherTest, SecondDispatcherRemovesItselfAndTheFirstStays) {
  auto* first = EventDispatcher::Instance();
  SceneObject* other = sim.Create("Other");
  other->AddComponent<EventDispatcher>();
  sim.Frame();
  EXPECT_EQ(EventDispatcher::Instance(), first);
  // The whole object is gone, not just the duplicate component on it.
  EXPECT_EQ(sim.world().Find("Other"), nullptr);
}

TEST_F(EventDispatcherTest, AfterTheDispatcherIsDestroyedTheNextOneStartsEmpty) {
  auto& a = Make("a");
  auto* first = EventDispatcher::Instance();
  first->RegisterListener(EventID::UpgradeStats, a.Upgrade());
  // Registrations belong to the dispatcher and go with it. The frame lets the destruction finish
  // before the instance is checked, and the replacement knows no topics.
  sim.world().Destroy(&first->gameObject());
  sim.Frame();
  EXPECT_FALSE(EventDispatcher::HasInstance());
  auto* second = EventDispatcher::Instance();
  EXPECT_EQ(second->ListenerCount(EventID::UpgradeStats), -1);
  Observer::PostEvent(&a, EventID::UpgradeStats);
  EXPECT_TRUE(heard.empty());
}

TEST_F(EventDispatcherTest, ExtensionPostWithoutPayloadDeliversAnEmptyOne) {
  auto& a = Make("a");
  Observer::RegisterListener(&a, EventID::UpgradeStats, a.Upgrade());
  // With no payload argument the handler still gets a std::any, but one without a value, so it
  // must test has_value before casting.
  Observer::PostEvent(&a, EventID::UpgradeStats);
  EXPECT_EQ(heard, (std::vector<std::string>{"a:empty"}));
}

}  // namespace
}  // namespace gf
