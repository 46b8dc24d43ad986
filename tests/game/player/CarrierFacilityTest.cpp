// The facility side of the hand-over, the same for piles, stalls and
// machines: the tick gate, the lanes a carrier goes through, and the floor
// mats that answer the player.
#include "game/player/ICarrierFacility.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "tests/game/support/HandOverFixture.h"

namespace gf {
namespace {

// One facility of each kind with two carriers listed, both able to move many
// units; `delay` is its timeDelay.
struct Kind {
  const char* what;
  // The order in which a and b are passed matters to no builder: both are listed and stocked
  // alike, so that their changes can be compared frame by frame.
  std::function<ICarrierFacility&(HandOverFixture&, CarrierController& a, CarrierController& b,
                                  float delay)>
      build;
};

// The list is built once, on the first call. It holds only functions, so each test supplies its
// own fixture and nothing carries over from one kind to the next.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"pile",
       [](HandOverFixture& f, CarrierController& a, CarrierController& b,
          float delay) -> ICarrierFacility& {
         // A pile gives units, so it starts full with 16 of 16, which is 8 for each of two
         // carriers. The stall and the machine take units, so there the carriers start with 8 each
         // instead.
         StorageField& pile = f.Pile({10, 0, 0}, 1, 16, 16);
         pile.timeDelay = delay;
         pile.AddCarrier(&a);
         pile.AddCarrier(&b);
         return pile;
       }},
      {"stall",
       [](HandOverFixture& f, CarrierController& a, CarrierController& b,
          float delay) -> ICarrierFacility& {
         StallController& stall = f.Stall({0, 0, 10}, 1, 16, 0);
         stall.timeDelay = delay;
         f.Give(a, 1, 8);
         f.Give(b, 1, 8);
         stall.AddCarrier(&a);
         stall.AddCarrier(&b);
         return stall;
       }},
      {"machine",
       [](HandOverFixture& f, CarrierController& a, CarrierController& b,
          float delay) -> ICarrierFacility& {
         MachineController& machine = f.Machine({-10, 0, 0}, {1});
         machine.storage->capacity = 16;  // room on the table for every unit
         machine.timeDelay = delay;
         f.Give(a, 1, 8);
         f.Give(b, 1, 8);
         machine.AddCarrier(&a);
         machine.AddCarrier(&b);
         return machine;
       }},
  };
  return kinds;
}

TEST(CarrierFacilityTest, EachTickMovesOneUnitPerCarrierAndTicksComeNoFasterThanTheDelay) {
  const float delay = 0.5f;
  for (const Kind& kind : Kinds()) {
    SCOPED_TRACE(kind.what);
    HandOverFixture f;
    CarrierController& a = f.carrier();
    CarrierController& b = f.MakeCarrier("Worker", {30, 0, 30}, 20);
    // The default room for 4 units would stop this carrier after four ticks while the other went
    // on, and the two changes would no longer match.
    a.MaxProduct = 20;
    kind.build(f, a, b, delay);
    std::vector<double> ticks;
    int lastA = a.Count(), lastB = b.Count();
    // At 60 frames a second this is 3 s. With ticks slightly over 0.5 s apart that allows the five
    // ticks asked for below, and with 8 units per carrier neither runs dry or fills up before
    // then.
    for (int frame = 0; frame < 3 * 60; ++frame) {
      f.Frame();
      const int dA = a.Count() - lastA, dB = b.Count() - lastB;
      lastA = a.Count();
      lastB = b.Count();
      if (dA == 0 && dB == 0) continue;
      // The sign depends on the kind: a pile adds to the carriers, the other two take from them.
      // Comparing dA with dB below also demands the same direction.
      EXPECT_EQ(std::abs(dA), 1) << "at " << Time::time();
      EXPECT_EQ(dA, dB) << "both carriers move one unit in the same tick";
      ticks.push_back(Time::time());
    }
    ASSERT_GE(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i) {
      const double gap = ticks[i] - ticks[i - 1];
      // A tick comes on the first frame after more than the delay has passed. It is therefore
      // later than the delay by at most about one frame, and the extra half frame allows for
      // rounding.
      EXPECT_GT(gap, delay) << "tick " << i;
      EXPECT_LT(gap, delay + 1.5 * SimFixture::kFrame) << "tick " << i << " came late";
    }
  }
}

TEST(CarrierFacilityTest, LanesRefuseBeyondTheirBoundsAndNameNoSlotOutsideThem) {
  struct Case {
    const char* what;
    std::function<ICarrierFacility&(HandOverFixture&)> build;
    // The lane is the facility's last one, so lane + 1 is the first index outside it. For the
    // machine, lane 1 is the second of two materials.
    int lane, product, capacity;
    // Whether a unit can be taken out again: piles and stalls allow it, a machine's material lane
    // does not.
    bool gives;
  };
  const Case cases[] = {
      {"pile",
       [](HandOverFixture& f) -> ICarrierFacility& {
         return f.Pile({10, 0, 0}, 1, 3, 0);
       },
       0, 1, 3, true},
      {"stall",
       [](HandOverFixture& f) -> ICarrierFacility& {
         return f.Stall({0, 0, 10}, 2, 5, 0);
       },
       0, 2, 5, true},
      {"machine, second material",
       [](HandOverFixture& f) -> ICarrierFacility& {
         return f.Machine({-10, 0, 0}, {0, 1});
       },
       1, 1, 4, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HandOverFixture f;
    ICarrierFacility& facility = k.build(f);
    EXPECT_EQ(facility.LaneProduct(k.lane), k.product);
    // Outside the lanes the answers are harmless values, not errors: product -1, no capacity, and
    // a null slot.
    EXPECT_EQ(facility.LaneProduct(k.lane + 1), -1);
    EXPECT_EQ(facility.LaneProduct(-1), -1);
    EXPECT_EQ(facility.CapacityLeft(k.lane + 1), 0);
    EXPECT_FALSE(facility.GiveOne(k.lane)) << "empty";
    // For a pile with room for 3, the room reported before each unit is 3, 2, 1, and it is 0 after
    // the loop.
    for (int i = 0; i < k.capacity; ++i) {
      EXPECT_EQ(facility.CapacityLeft(k.lane), k.capacity - i);
      EXPECT_TRUE(facility.TakeOne(k.lane));
      EXPECT_EQ(facility.UnitsIn(k.lane), i + 1);
    }
    EXPECT_EQ(facility.CapacityLeft(k.lane), 0);
    EXPECT_FALSE(facility.TakeOne(k.lane)) << "full";
    EXPECT_FALSE(facility.TakeOne(k.lane + 1));
    // The two refused calls above must not have changed the count.
    EXPECT_EQ(facility.UnitsIn(k.lane), k.capacity);
    EXPECT_NE(facility.SlotTransform(k.lane, 0), nullptr);
    EXPECT_EQ(facility.SlotTransform(k.lane, -1), nullptr);
    EXPECT_EQ(facility.SlotTransform(k.lane + 1, 0), nullptr);
    // The lane is full here, so the machine's refusal comes from its kind and not from an empty
    // lane, and its 4 units stay.
    EXPECT_EQ(facility.GiveOne(k.lane), k.gives);
    EXPECT_EQ(facility.UnitsIn(k.lane), k.capacity - (k.gives ? 1 : 0));
  }
}

TEST(CarrierFacilityTest, FloorMatsSwellForThePlayerOnlyAndGoBackWhenTheyLeave) {
  struct Case {
    const char* what;
    std::function<Transform*(HandOverFixture&)> build;  // the mat
    // Where a visitor stands to be on the mat: one unit in front of the stall, but at the
    // machine's own position.
    Vec3 standOn;
  };
  const Case cases[] = {
      {"stall",
       [](HandOverFixture& f) {
         return f.Stall({0, 0, 10}, 0, 4, 0).carpet;
       },
       {0, 0, 9}},
      {"machine",
       [](HandOverFixture& f) {
         return f.Machine({-10, 0, 0}, {0}).carpet;
       },
       {-10, 0, 0}},
  };
  // The mats start at a scale that is uneven and not 1. Swelling must multiply each axis, giving
  // (2.4, 1.2, 3.6), and leaving must restore the original scale and not reset it to 1.
  const Vec3 origin(2, 1, 3), swollen = origin * 1.2f;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    HandOverFixture f;
    Transform* mat = k.build(f);
    ASSERT_NE(mat, nullptr);
    CarrierController& worker = f.MakeCarrier("Worker", {30, 0, 30}, 4);
    f.Frame();
    worker.transform().SetPosition(k.standOn);
    // This is longer than the 0.3 s a swell takes, so a mat that answered the worker would show it
    // by now.
    f.Advance(0.5);
    EXPECT_EQ(mat->localScale(), origin) << "a worker does not press the mat";
    // The worker leaves first, so that the swelling checked next is due to the player alone.
    worker.transform().SetPosition({30, 0, 30});
    f.Advance(0.2);

    f.PutPlayer(k.standOn);
    // Half of the 0.3 s, so x must lie strictly between 2 and 2.4.
    f.Advance(0.15);
    EXPECT_GT(mat->localScale().x, origin.x) << "swelling";
    EXPECT_LT(mat->localScale().x, swollen.x) << "over 0.3 s, not at once";
    f.Advance(0.35);
    // The comparison is exact: the change must finish on the target scale itself, not close to it.
    EXPECT_EQ(mat->localScale(), swollen);
    f.PutPlayer({-50, 0, -50});
    f.Advance(0.5);
    EXPECT_EQ(mat->localScale(), origin);
  }
}

}  // namespace
}  // namespace gf
