/*
 * Runs small scenes through the physics step and checks which trigger events arrive, for whom, how
 * often and in what order. Zones and bodies are placed, listeners on them record what they hear,
 * and the results are compared after some steps. An overlap gives one enter on its first step, a
 * stay on each later step, and an exit when the shapes move apart; switching something off ends
 * the overlap with no exit. Tests about order write to one shared list, which has to be cleared
 * before each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/engine/physics/PhysicsTestKit.h"

namespace gf {
namespace {

using namespace physics_test;

// Shared by all EnterJournal components, so that the interleaving of events across objects can be
// seen, which separate logs would lose.
std::vector<std::string> order;

// Writes "<object><<other>" on every enter and "<object>><other>" on every
// exit into `order`, which outlives the objects.
class EnterJournal : public Component {
  GF_COMPONENT(EnterJournal)

 protected:
  void OnTriggerEnter(Collider& other) override {
    order.push_back(gameObject().name() + "<" + other.gameObject().name());
  }
  void OnTriggerExit(Collider& other) override {
    order.push_back(gameObject().name() + ">" + other.gameObject().name());
  }
};

// On its first enter, does something drastic to its own zone or to the body.
class Saboteur : public Component {
  GF_COMPONENT(Saboteur)

 public:
  enum class Act { DeactivateSelf, DisableOwnCollider, DestroySelf, DeactivateOther, DestroyOther };
  Act act = Act::DeactivateSelf;
  bool done = false;

 protected:
  void OnTriggerEnter(Collider& other) override {
    // The flag is set before acting, so the sabotage happens a single time. When the test switches
    // the zone back on, the fresh enters reach this component again, and without the flag it would
    // switch the zone off once more.
    if (done) return;
    done = true;
    switch (act) {
      case Act::DeactivateSelf:
        gameObject().SetActive(false);
        break;
      case Act::DisableOwnCollider:
        GetComponent<Collider>()->SetEnabled(false);
        break;
      case Act::DestroySelf:
        world().Destroy(&gameObject());
        break;
      case Act::DeactivateOther:
        other.gameObject().SetActive(false);
        break;
      case Act::DestroyOther:
        world().Destroy(&other.gameObject());
        break;
    }
  }
};

TEST(TriggerEventsTest, StaysComeOncePerPhysicsStepWhileAWalkerCrossesAZone) {
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Zone", Vec3(0), Vec3(1, 2, 1));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  SceneObject* agent = MakeAgent(sim, "Walker", Vec3(-4, 0, 0));
  auto& agentLog = agent->AddComponent<TriggerRecorder>();
  // Capsule radius 0.5 against a zone 1 wide: they touch for 2 units of
  // travel, one second at 2 m/s, which is 60 frames but 50 physics steps.
  agent->AddComponent<Walker>().velocity = Vec3(2, 0, 0);

  sim.Advance(4.0);

  // The walker goes from x = -4 to 4 and touches the zone between -1 and 1. Of the 50 steps in
  // contact, the first is the enter and 49 are stays; the tolerance of one covers where a step
  // falls at either boundary.
  EXPECT_EQ(zoneLog.enters, 1);
  EXPECT_EQ(zoneLog.exits, 1);
  EXPECT_NEAR(zoneLog.stays, 49, 1) << "stay on every step after the entering one";
  EXPECT_EQ(agentLog.enters, zoneLog.enters);
  EXPECT_EQ(agentLog.stays, zoneLog.stays);
  EXPECT_EQ(agentLog.exits, zoneLog.exits);
  // The journal holds enters and exits but no stays, so two entries are the whole crossing.
  EXPECT_EQ(zoneLog.journal, (std::vector<std::string>{"Enter:Walker", "Exit:Walker"}));
}

// Each listens to one kind of event only; physics stops calling a component
// the hooks it left alone, and must keep calling the one it took.
template <int Kind>
class OneKindListener : public Component {
  GF_COMPONENT(OneKindListener)

 public:
  int heard = 0;

 protected:
  void OnTriggerEnter(Collider& other) override { Hear(0, other); }
  void OnTriggerStay(Collider& other) override { Hear(1, other); }
  void OnTriggerExit(Collider& other) override { Hear(2, other); }

 private:
  // A kind that is not listened to goes on to Component's own version, so for that hook the class
  // behaves as if it had no override. The qualified call bypasses virtual dispatch; a plain one
  // would come straight back here and recurse without end.
  void Hear(int kind, Collider& other) {
    if (kind == Kind) {
      ++heard;
    } else if (kind == 0) {
      Component::OnTriggerEnter(other);
    } else if (kind == 1) {
      Component::OnTriggerStay(other);
    } else {
      Component::OnTriggerExit(other);
    }
  }
};

TEST(TriggerEventsTest, AListenerOfOneKindHearsEveryEventOfItsKindAcrossTwoCrossings) {
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Zone", Vec3(0), Vec3(1, 2, 1));
  auto& enters = zone->AddComponent<OneKindListener<0>>();
  auto& stays = zone->AddComponent<OneKindListener<1>>();
  auto& exits = zone->AddComponent<OneKindListener<2>>();
  auto& all = zone->AddComponent<TriggerRecorder>();
  SceneObject* agent = MakeAgent(sim, "Walker", Vec3(-4, 0, 0));
  auto& walker = agent->AddComponent<Walker>();
  walker.velocity = Vec3(2, 0, 0);
  sim.Advance(4.0);
  // The first crossing ends near x = 4, and the reversed velocity brings the walker back through.
  // If a hook in use had been dropped after the first pass, the second would go unheard. Two
  // passes of 49 stays make the expected 98.
  walker.velocity = Vec3(-2, 0, 0);
  sim.Advance(4.0);

  EXPECT_EQ(enters.heard, 2);
  EXPECT_EQ(exits.heard, 2);
  EXPECT_EQ(stays.heard, all.stays);
  EXPECT_NEAR(stays.heard, 98, 2);
  EXPECT_EQ(all.enters, 2);
  EXPECT_EQ(all.exits, 2);
}

TEST(TriggerEventsTest, BothSidesHearOfEachOtherWithTheOthersCollider) {
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Zone", Vec3(0));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  SceneObject* agent = MakeAgent(sim, "Agent", Vec3(0.5f, 0, 0));
  auto& agentLog = agent->AddComponent<TriggerRecorder>();

  Steps(sim, 3);

  // Three steps give one enter and two stays, and `others` gains an entry for each of them.
  ASSERT_EQ(zoneLog.others.size(), 3u);
  ASSERT_EQ(agentLog.others.size(), 3u);
  for (Collider* other : zoneLog.others) EXPECT_EQ(other, agent->GetComponent<Collider>());
  for (Collider* other : agentLog.others) EXPECT_EQ(other, zone->GetComponent<Collider>());
  EXPECT_EQ(zoneLog.enters, 1);
  EXPECT_EQ(zoneLog.stays, 2);
}

TEST(TriggerEventsTest, LeavingByDeactivationOrDisablingSendsNoExitAndComingBackEntersAgain) {
  enum class Way {
    DeactivateBody,
    DeactivateZone,
    DisableBodyCollider,
    DisableZoneCollider,
    DeactivateBodyParent,
    BodyOffAndOnAtOnce
  };
  struct Case {
    const char* name;
    Way way;
  };
  const Case cases[] = {
      {"deactivate the body", Way::DeactivateBody},
      {"deactivate the zone", Way::DeactivateZone},
      {"disable the body's collider", Way::DisableBodyCollider},
      {"disable the zone's collider", Way::DisableZoneCollider},
      {"deactivate the body's parent", Way::DeactivateBodyParent},
      {"switch the body off and on between steps", Way::BodyOffAndOnAtOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFixture sim;
    SceneObject* zone = MakeZone(sim, "Zone", Vec3(0));
    auto& zoneLog = zone->AddComponent<TriggerRecorder>();
    SceneObject* parent = sim.Create("Crowd");
    SceneObject* agent = MakeAgent(sim, "Agent", Vec3(0));
    agent->transform().SetParent(&parent->transform());
    auto& agentLog = agent->AddComponent<TriggerRecorder>();
    Steps(sim, 2);
    ASSERT_EQ(zoneLog.enters, 1);

    auto setState = [&](bool on) {
      switch (c.way) {
        case Way::DeactivateBody:
          agent->SetActive(on);
          break;
        case Way::DeactivateZone:
          zone->SetActive(on);
          break;
        case Way::DisableBodyCollider:
          agent->GetComponent<Collider>()->SetEnabled(on);
          break;
        case Way::DisableZoneCollider:
          zone->GetComponent<Collider>()->SetEnabled(on);
          break;
        case Way::DeactivateBodyParent:
          parent->SetActive(on);
          break;
        case Way::BodyOffAndOnAtOnce:
          break;
      }
    };
    // No step runs between off and on, so the next step finds the body active and inside, as if
    // nothing had happened. A second enter can only come if the deactivation itself ended the
    // overlap.
    if (c.way == Way::BodyOffAndOnAtOnce) {
      agent->SetActive(false);
      agent->SetActive(true);
    } else {
      setState(false);
      const int staysBefore = zoneLog.stays;
      Steps(sim, 5);
      EXPECT_EQ(zoneLog.stays, staysBefore) << "nothing stays while switched off";
      setState(true);
    }
    // The first of these steps brings the new enter and the second a stay. The interruption is not
    // made up for by a late exit on either side.
    Steps(sim, 2);
    EXPECT_EQ(zoneLog.exits, 0);
    EXPECT_EQ(agentLog.exits, 0);
    EXPECT_EQ(zoneLog.enters, 2) << "a fresh enter after coming back inside";
    EXPECT_EQ(agentLog.enters, 2);
  }
}

TEST(TriggerEventsTest, CallbacksMayDeactivateDisableOrDestroyDuringTheStep) {
  using Act = Saboteur::Act;
  using List = std::vector<std::string>;
  // Within a pair the zone hears before the body, and First's pair comes before Second's because
  // First was created earlier.
  const List secondOnly = {"Zone<Second", "Second<Zone"};
  const List bothBack = {"Zone<First", "First<Zone", "Zone<Second", "Second<Zone"};
  struct Case {
    const char* name;
    Act act;
    List firstStep;   // what the journals hear on the step the saboteur acts
    List afterwards;  // after whatever was switched off is switched on again
  };
  // When the zone or its collider goes at once, neither pair is left, so even Second hears
  // nothing. When First goes, only its own pair ends and Second's still reports. A destroyed
  // object finishes the step and is then gone, so nothing is heard afterwards: a surviving pair
  // merely stays, and EnterJournal does not record stays.
  const Case cases[] = {
      {"zone deactivates itself", Act::DeactivateSelf, {}, bothBack},
      {"zone disables its own collider", Act::DisableOwnCollider, {}, bothBack},
      // Destruction waits for the end of the frame: this step goes on as usual.
      {"zone destroys itself", Act::DestroySelf, bothBack, {}},
      {"zone deactivates the body", Act::DeactivateOther, secondOnly, {"Zone<First", "First<Zone"}},
      {"zone destroys the body", Act::DestroyOther, bothBack, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order.clear();
    SimFixture sim;
    SceneObject* zone = MakeZone(sim, "Zone", Vec3(0));
    zone->AddComponent<Saboteur>().act = c.act;
    // After the saboteur: by the time it hears of First, First's pair is over.
    zone->AddComponent<EnterJournal>();
    // Two bodies enter on the same step; the first one's event sets it off.
    SceneObject* first = MakeAgent(sim, "First", Vec3(0.2f, 0, 0));
    SceneObject* second = MakeAgent(sim, "Second", Vec3(-0.2f, 0, 0));
    first->AddComponent<EnterJournal>();
    second->AddComponent<EnterJournal>();

    Steps(sim, 1);
    EXPECT_EQ(order, c.firstStep) << "events of pairs that ended are dropped";
    order.clear();

    // Nothing may be heard while the object is off; an event from these steps would show up as an
    // extra entry in the comparison below.
    Steps(sim, 3);
    if (c.act == Act::DeactivateSelf) zone->SetActive(true);
    if (c.act == Act::DisableOwnCollider) zone->GetComponent<Collider>()->SetEnabled(true);
    if (c.act == Act::DeactivateOther) first->SetActive(true);
    Steps(sim, 3);
    EXPECT_EQ(order, c.afterwards) << "fresh enters, and never an exit";
  }
}

TEST(TriggerEventsTest, OnlyBodiesSetOffTriggers) {
  enum class Other { StaticSolid, TriggerOnARigidBody, BodyAgainstBody, Agent };
  struct Case {
    const char* name;
    Other other;
    int events;
  };
  // Beside an agent, three steps give an enter and two stays, hence 3. A rigid body on a trigger
  // does not make that trigger count as a body, so two overlapping zones stay silent even when one
  // of them has one.
  const Case cases[] = {
      {"a static solid box", Other::StaticSolid, 0},
      {"a trigger that moves with a rigid body", Other::TriggerOnARigidBody, 0},
      {"two bodies and no trigger", Other::BodyAgainstBody, 0},
      {"a kinematic agent", Other::Agent, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimFixture sim;
    SceneObject* here = c.other == Other::BodyAgainstBody ? MakeAgent(sim, "Here", Vec3(0))
                                                          : MakeZone(sim, "Here", Vec3(0));
    auto& hereLog = here->AddComponent<TriggerRecorder>();
    SceneObject* there = nullptr;
    switch (c.other) {
      case Other::StaticSolid:
        there = MakeSolid(sim, "There", Vec3(0.5f, 0, 0), Vec3(1));
        break;
      case Other::TriggerOnARigidBody:
        there = MakeZone(sim, "There", Vec3(0.5f, 0, 0));
        there->AddComponent<RigidBody>().isKinematic = true;
        break;
      case Other::BodyAgainstBody:
      case Other::Agent:
        there = MakeAgent(sim, "There", Vec3(0.5f, 0, 0));
        break;
    }
    auto& thereLog = there->AddComponent<TriggerRecorder>();
    Steps(sim, 3);
    EXPECT_EQ(hereLog.total(), c.events);
    EXPECT_EQ(thereLog.total(), c.events);
  }
}

TEST(TriggerEventsTest, EventsOfAStepComeInCreationOrderOfBodyThenTrigger) {
  // Mirroring the bodies swaps the corners they stand in, so an order that followed position would
  // come out reversed in one of the two runs. Zones and bodies are created alternately, yet the
  // expected list goes by body first: both zones for A1, then both for A2.
  for (const float flip : {1.0f, -1.0f}) {
    order.clear();
    SimFixture sim;
    // Spread over several grid cells so that cell order cannot stand in for
    // creation order.
    MakeZone(sim, "Z1", Vec3(0), Vec3(20, 2, 20))->AddComponent<EnterJournal>();
    MakeAgent(sim, "A1", Vec3(7 * flip, 0, 7 * flip));
    MakeZone(sim, "Z2", Vec3(0), Vec3(20, 2, 20))->AddComponent<EnterJournal>();
    MakeAgent(sim, "A2", Vec3(-7 * flip, 0, -7 * flip));
    Steps(sim, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"Z1<A1", "Z2<A1", "Z1<A2", "Z2<A2"}));
  }
}

TEST(TriggerEventsTest, ABodyWithANonFinitePositionIsLeftOutUntilItIsValidAgain) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Zone", Vec3(0));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  SceneObject* agent = MakeAgent(sim, "Agent", Vec3(0));
  // This body is invalid from the start and never put right, so it must not get a single event.
  SceneObject* lost = MakeAgent(sim, "Lost", Vec3(nan, 0, 0));
  lost->AddComponent<TriggerRecorder>();
  Steps(sim, 2);
  ASSERT_EQ(zoneLog.enters, 1);

  // Losing a valid position suspends the overlap: no stays come while it lasts, but no exit
  // either.
  agent->transform().SetPosition(Vec3(nan, 0, 0));
  const int stays = zoneLog.stays;
  Steps(sim, 5);
  EXPECT_EQ(zoneLog.stays, stays);
  EXPECT_EQ(zoneLog.exits, 0);

  // At 0.3 the body is still inside, so both steps count as stays. An exit comes only once it has
  // a valid position outside the zone, as at 50 below.
  agent->transform().SetPosition(Vec3(0.3f, 0, 0));
  Steps(sim, 2);
  EXPECT_EQ(zoneLog.enters, 1) << "the overlap carried on";
  EXPECT_EQ(zoneLog.stays, stays + 2);

  agent->transform().SetPosition(Vec3(50, 0, 0));
  Steps(sim, 1);
  EXPECT_EQ(zoneLog.exits, 1);
  EXPECT_EQ(lost->GetComponent<TriggerRecorder>()->total(), 0);
}

TEST(TriggerEventsTest, NegativeZeroOrMissingSizesActAsPointsAndLogNothing) {
  SimFixture sim;
  ScopedLogCapture log;
  // The three sizes are unusable in different ways, negative, zero and NaN, and the zone shrinks
  // to its centre point. An agent of radius 0.5 covers that point from 0.4 away and misses it by
  // 0.1 from 0.6.
  SceneObject* zone =
      MakeZone(sim, "Zone", Vec3(0), Vec3(-2, 0, std::numeric_limits<float>::quiet_NaN()));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  SceneObject* near = MakeAgent(sim, "Near", Vec3(0.4f, 0, 0));
  SceneObject* far = MakeAgent(sim, "Far", Vec3(0.6f, 0, 0));
  SceneObject* flat = MakeAgent(sim, "Flat", Vec3(0, 0, 0.2f));
  flat->GetComponent<Collider>()->radius = -1;
  flat->GetComponent<Collider>()->height = -3;
  (void)near;
  (void)far;
  // Ten steps, so that a warning given on each step would show in the captured log as well as one
  // given at the start.
  Steps(sim, 10);
  EXPECT_EQ(zoneLog.journal, (std::vector<std::string>{"Enter:Near"}))
      << "Far is just out of reach; Flat is a point 0.2 away from a point";
  EXPECT_EQ(log.lines(), 0);
}

TEST(TriggerEventsTest, HugeSizesAndFarPositionsNeitherHangNorCrash) {
  SimFixture sim;
  // The zone reaches 5e8 each way, which takes in the player at x = 1e6 but not Lost at 1e30.
  // Filing such a zone under each grid cell it covers would take practically for ever.
  auto& everywhere =
      MakeZone(sim, "Everywhere", Vec3(0), Vec3(1e9f))->AddComponent<TriggerRecorder>();
  MakeZone(sim, "FarAway", Vec3(1e30f, 0, -1e30f));
  MakeSolid(sim, "Continent", Vec3(0, -0.5f, 0), Vec3(1e7f, 1, 1e7f));
  MakeAgent(sim, "Agent", Vec3(3, 0, 3));
  MakeAgent(sim, "Lost", Vec3(-1e30f, 0, 1e30f));
  SceneObject* player = sim.Create("Player");
  auto& mover = player->AddComponent<CharacterMover>();
  // The continent's top is at -0.5 + 0.5 = 0 and it reaches 5e6 each way, so the ground still
  // stops the downward part of the move a million units out.
  mover.Move(Vec3(1e6f, -1, 0));
  Steps(sim, 3);
  EXPECT_EQ(everywhere.enters, 2) << "the agent and the player";
  EXPECT_NEAR(player->transform().position().x, 1e6f, 1);
  EXPECT_TRUE(mover.isGrounded());
}

TEST(TriggerEventsTest, AMovingTriggerIsFollowedAndStaticOnesAreNotPlacedAgain) {
  SimFixture sim;
  // These fill ten rows of twenty from x = 20 onwards, clear of the sweeper, which travels from -6
  // to about 6.
  for (int i = 0; i < 200; ++i)
    MakeZone(sim, "Static" + std::to_string(i), Vec3(20 + i % 20 * 3, 0, i / 20 * 3));
  SceneObject* sweeper = MakeZone(sim, "Sweeper", Vec3(-6, 0, 0));
  auto& sweeperLog = sweeper->AddComponent<TriggerRecorder>();
  sweeper->AddComponent<Walker>().velocity = Vec3(3, 0, 0);
  MakeAgent(sim, "Resting", Vec3(0));
  Steps(sim, 1);
  // The first step puts the zones in the grid, so the count is taken after it. Placing 200 static
  // zones again on each of 200 steps would add 40,000 updates, far above the limit of 10.
  const uint64_t placed = sim.engine().physics().stats().gridUpdates;

  Steps(sim, 200);  // four seconds: the sweeper passes over the agent
  EXPECT_EQ(sweeperLog.enters, 1);
  EXPECT_EQ(sweeperLog.exits, 1);
  EXPECT_LE(sim.engine().physics().stats().gridUpdates - placed, 10u)
      << "only the sweeper changes cells; unmoved zones stay where they were put";
}

TEST(TriggerEventsTest, AColliderOnAChildOfARigidBodyReportsToBothObjects) {
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Zone", Vec3(0));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  SceneObject* worker = sim.Create("Worker");
  worker->AddComponent<RigidBody>().isKinematic = true;
  auto& workerLog = worker->AddComponent<TriggerRecorder>();
  // The collider sits on the child and the rigid body on the parent. The zone hears of one body,
  // named after the collider's object, while the event goes to components on both objects.
  SceneObject* model = sim.Create("Model", worker);
  model->AddComponent<Collider>().size = Vec3(1);
  auto& modelLog = model->AddComponent<TriggerRecorder>();

  Steps(sim, 2);
  EXPECT_EQ(zoneLog.journal, (std::vector<std::string>{"Enter:Model"}));
  EXPECT_EQ(modelLog.journal, (std::vector<std::string>{"Enter:Zone"}));
  EXPECT_EQ(workerLog.journal, (std::vector<std::string>{"Enter:Zone"}));
  EXPECT_EQ(model->GetComponent<Collider>()->attachedRigidBody(),
            worker->GetComponent<RigidBody>());

  worker->GetComponent<RigidBody>()->SetEnabled(false);
  Steps(sim, 2);
  EXPECT_EQ(zoneLog.exits, 0) << "without its body the box is a static solid: silently gone";
  EXPECT_EQ(zoneLog.stays, 1);
}

TEST(TriggerEventsTest, ThePlayersMoverSetsOffZonesOnTheStepAfterItMoves) {
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Pile", Vec3(0, 1, 5));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  SceneObject* player = sim.Create("Player");
  player->SetTag("MainPlayer");
  auto& mover = player->AddComponent<CharacterMover>();
  Steps(sim, 2);
  EXPECT_EQ(zoneLog.total(), 0);

  // Move changes the position outright, but overlaps are looked for in the physics step, so the
  // zone hears nothing until one has run.
  mover.Move(Vec3(0, 0, 5));
  EXPECT_EQ(player->transform().position(), Vec3(0, 0, 5)) << "moves at once";
  Steps(sim, 1);
  ASSERT_EQ(zoneLog.enters, 1);
  EXPECT_TRUE(zoneLog.others[0]->CompareTag("MainPlayer"));
  // The mover is itself the collider that the zone is told about; no separate one is added to the
  // player.
  EXPECT_EQ(zoneLog.others[0], &mover);
}

TEST(TriggerEventsTest, TurningIsTriggerOffAndOnEndsOverlapsSilently) {
  SimFixture sim;
  SceneObject* zone = MakeZone(sim, "Zone", Vec3(0));
  auto& zoneLog = zone->AddComponent<TriggerRecorder>();
  MakeAgent(sim, "Agent", Vec3(0));
  Steps(sim, 2);
  zone->GetComponent<Collider>()->isTrigger = false;
  Steps(sim, 3);
  // The two events are the enter and the stay from before the switch.
  EXPECT_EQ(zoneLog.total(), 2) << "a solid box hears nothing, and there was no exit";
  // The agent has not moved, so turning the trigger back on starts a new overlap, with its own
  // enter on the next step.
  zone->GetComponent<Collider>()->isTrigger = true;
  Steps(sim, 1);
  EXPECT_EQ(zoneLog.enters, 2);
  EXPECT_EQ(zoneLog.exits, 0);
}

}  // namespace
}  // namespace gf
