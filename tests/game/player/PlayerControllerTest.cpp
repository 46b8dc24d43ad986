/*
 * Drives the player with simulated pointer input and checks the joystick's base, knob and
 * direction, then the walk that follows from them. Input is read when a frame runs, so presses,
 * moves and releases are followed by a frame before the results are looked at. Status changes
 * reach the controller as posted events and switch its farm tools and speed. The camera tests need
 * no player: they move a plain target and compare the camera with DesiredPosition().
 */
#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
#include "game/player/CameraFollow.h"
#include "game/player/Joystick.h"
#include "tests/game/support/FarmFixture.h"

namespace gf {
namespace {

// The player with a joystick on a plain canvas (1 canvas unit = 1 pixel) and
// three farm tools.
class PlayerFixture : public FarmFixture {
 public:
  PlayerFixture() {
    SceneObject* canvas = Create("Canvas");
    SceneObject* base = Create("Base", canvas);
    // The base's width of 200 and the range of 0.5 set below give the 100-unit limit the joystick
    // tests count on.
    base->AddComponent<RectTransform>().sizeDelta = {200, 200};
    SceneObject* knob = Create("Knob", canvas);
    knob->AddComponent<RectTransform>().sizeDelta = {80, 80};
    joystick = &Create("Joystick", canvas)->AddComponent<Joystick>();
    joystick->center = base->GetComponent<RectTransform>();
    joystick->knob = knob->GetComponent<RectTransform>();
    joystick->range = 0.5f;  // the knob may go 100 units from the centre

    controller = &player().AddComponent<PlayerController>();
    controller->joystick = joystick;
    controller->controller = player().GetComponent<CharacterMover>();
    // The base speed behind the numbers in the tests: 2 while working, 6 with the boost, 3 with
    // both.
    controller->speed = 4;
    for (int i = 0; i < 3; ++i)
      controller->FarmTools[static_cast<size_t>(i)] = Create("Tool" + std::to_string(i), &player());
    PutPlayer({0, 0, 0});
    // Runs the components' start-up before a test touches them. The joystick is hidden by the time
    // the constructor ends, as the first test expects.
    Frame();
  }
  Input& input() { return engine().input(); }
  // With one canvas unit to a pixel, world x and y can be compared directly with pointer
  // positions.
  Vec2 BasePosition() const { return Vec2(joystick->center->transform().position()); }
  Vec2 KnobPosition() const { return Vec2(joystick->knob->transform().position()); }
  // Goes through the event bus instead of calling the controller, so the controller's subscription
  // is tested as well.
  void Post(StatusPlayer s) {
    Observer::EventDispatcher::Instance()->PostEvent(EventID::OnChangeAnimPlayer, s);
  }

  Joystick* joystick = nullptr;
  PlayerController* controller = nullptr;
};

TEST(JoystickTest, PressPlacesTheBaseAndDragSetsAClampedDirection) {
  PlayerFixture f;
  EXPECT_FALSE(f.joystick->center->gameObject().activeSelf()) << "hidden until pressed";
  f.input().Press({300, 400});
  f.Frame();
  EXPECT_TRUE(f.joystick->center->gameObject().activeSelf());
  EXPECT_EQ(f.BasePosition(), Vec2(300, 400));
  EXPECT_EQ(f.joystick->direction, Vec2(0, 0)) << "a press without a drag gives no direction";
  // The drag is (30, 40), 50 long and inside the limit. The direction is that vector at unit
  // length, (0.6, 0.8), so a short drag gives as full a direction as a long one.
  f.input().MoveTo({330, 440});
  f.Frame();
  EXPECT_NEAR(f.joystick->direction.x, 0.6f, 1e-5);
  EXPECT_NEAR(f.joystick->direction.y, 0.8f, 1e-5);
  EXPECT_EQ(f.KnobPosition(), Vec2(330, 440));
  f.input().Release({330, 440});
  f.Frame();
  EXPECT_EQ(f.joystick->direction, Vec2(0, 0));
  EXPECT_FALSE(f.joystick->knob->gameObject().activeSelf());
}

TEST(JoystickTest, BeyondTheLimitTheBaseTrailsTheFingerUnlessFixed) {
  struct Case {
    bool fixed;
    Vec2 base;
  };
  // The finger ends 300 to the right of the press, 200 beyond the limit. A free base moves by that
  // excess to x = 200, while a fixed one stays at 0 and its knob stops at x = 100.
  for (const Case& c : {Case{false, {200, 400}}, Case{true, {0, 400}}}) {
    PlayerFixture f;
    f.joystick->fixedJoystick = c.fixed;
    f.input().Press({0, 400});
    f.Frame();
    f.input().MoveTo({300, 400});  // 300 away, limit 100
    f.Frame();
    EXPECT_EQ(f.BasePosition(), c.base) << "fixed " << c.fixed;
    EXPECT_NEAR(f.joystick->direction.x, 1.0f, 1e-5);
    EXPECT_NEAR(glm::distance(f.KnobPosition(), f.BasePosition()), 100.0f, 1e-3)
        << "the knob stops at the limit";
  }
}

TEST(JoystickTest, TheKnobIsClampedToTheLimitInEveryDirection) {
  // The press is at (500, 500); the limit is 100 canvas units.
  struct Case {
    Vec2 drag;
    bool fixed;
    float knobDistance;  // from the base after the drag
  };
  const Case cases[] = {
      {{50, 0}, true, 50},      {{100, 0}, true, 100},   {{0, -250}, true, 100},
      {{-300, 300}, true, 100}, {{0, -250}, false, 100}, {{-300, 300}, false, 100},
      {{60, 80}, false, 100},  // exactly at the limit: nothing trails
  };
  for (const Case& c : cases) {
    PlayerFixture f;
    f.joystick->fixedJoystick = c.fixed;
    // The press is well away from the origin, so a position measured from the wrong point shows up
    // in the distances below.
    const Vec2 press{500, 500};
    f.input().Press(press);
    f.Frame();
    f.input().MoveTo(press + c.drag);
    f.Frame();
    const Vec2 way = glm::normalize(c.drag);
    const std::string name = "drag (" + std::to_string(c.drag.x) + ", " + std::to_string(c.drag.y) +
                             ") fixed " + std::to_string(c.fixed);
    EXPECT_NEAR(glm::distance(f.KnobPosition(), f.BasePosition()), c.knobDistance, 1e-3) << name;
    EXPECT_NEAR(f.joystick->direction.x, way.x, 1e-5) << name;
    EXPECT_NEAR(f.joystick->direction.y, way.y, 1e-5) << name;
    if (c.fixed) {
      EXPECT_EQ(f.BasePosition(), press) << name << ": a fixed base never moves";
      // The minimum leaves short drags alone and cuts long ones: a drag of (50, 0) puts the knob
      // at (550, 500), and (0, -250) puts it at (500, 400).
      const Vec2 knob = press + way * std::min(glm::length(c.drag), 100.0f);
      EXPECT_NEAR(glm::distance(f.KnobPosition(), knob), 0, 1e-3) << name;
    } else {
      // A free base moves by the excess, so the knob can follow the finger and still be within 100
      // of the base.
      EXPECT_NEAR(glm::distance(f.KnobPosition(), press + c.drag), 0, 1e-3)
          << name << ": the knob stays under the finger";
    }
  }
}

TEST(JoystickTest, AFreeBaseKeepsTrailingAFingerThatGoesOnBeyondTheLimit) {
  PlayerFixture f;
  f.input().Press({500, 500});
  f.Frame();
  // Far beyond the limit, then further, then back inside toward the base.
  const Vec2 path[] = {{800, 500}, {800, 900}, {700, 800}};
  // The base ends 100 from the finger on the line between them. At (800, 500) it is pulled from x
  // = 500 to 700. At (800, 900) the gap is (100, 400), about 412.3 long, so the base lands at 800
  // - 24.254 and 900 - 97.014. The last point is about 76 from there, inside the limit, so the
  // base does not move back.
  const Vec2 bases[] = {{700, 500}, {775.746f, 802.986f}, {775.746f, 802.986f}};
  for (size_t i = 0; i < std::size(path); ++i) {
    f.input().MoveTo(path[i]);
    f.Frame();
    EXPECT_NEAR(glm::distance(f.BasePosition(), bases[i]), 0, 0.05f) << "step " << i;
    EXPECT_LE(glm::distance(f.KnobPosition(), f.BasePosition()), 100.0f + 1e-3f) << "step " << i;
  }
}

TEST(JoystickTest, OffControlHidesTheJoystickAndStopsTheCharacter) {
  PlayerFixture f;
  f.input().Press({300, 400});
  f.Frame();
  f.input().MoveTo({300, 500});
  f.Frames(10);
  const Vec3 before = f.player().transform().position();
  EXPECT_GT(before.z, 0.1f) << "dragging up walks the character along +z";
  // The pointer is still held down, so what stops the character is this flag and not a release.
  f.manager().OffControl = true;
  // Two frames let the flag reach both the joystick and the character, whichever updates first,
  // before the resting position is taken.
  f.Frames(2);
  EXPECT_FALSE(f.joystick->center->gameObject().activeSelf());
  EXPECT_EQ(f.joystick->direction, Vec2(0, 0));
  const Vec3 stopped = f.player().transform().position();
  f.Frames(10);
  EXPECT_NEAR(glm::distance(f.player().transform().position(), stopped), 0.0f, 1e-4);
}

TEST(PlayerControllerTest, FarmToolsShowPerStatusAndWorkingHalvesTheSpeed) {
  PlayerFixture f;
  struct Case {
    StatusPlayer status;
    int tool;  // -1: none shown
    float speed;
  };
  // The statuses run one after another on the same player, so each must also hide the tool of the
  // one before it. The last two show that the tools disappear and the full speed returns.
  const Case cases[] = {{StatusPlayer::gieohat, 0, 2},
                        {StatusPlayer::thuhoach, 1, 2},
                        {StatusPlayer::tuoinuoc, 2, 2},
                        {StatusPlayer::free, -1, 4},
                        {StatusPlayer::none, -1, 4}};
  for (const Case& c : cases) {
    f.Post(c.status);
    // A tool of -1 equals no index, so for those statuses all three tools must be hidden.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(f.controller->FarmTools[static_cast<size_t>(i)]->activeSelf(), i == c.tool)
          << EnumNames<StatusPlayer>::names[static_cast<size_t>(c.status)] << " tool " << i;
    EXPECT_FLOAT_EQ(f.controller->_speed, c.speed);
    EXPECT_EQ(f.controller->currentStatusPlayer, c.status);
  }
}

TEST(PlayerControllerTest, SpeedBoostIsOneAndAHalfTimesAndWorkingHalvesItToo) {
  PlayerFixture f;
  // Despite the method's name the factor is 1.5, so 4 becomes 6.
  f.controller->DoubleSpeed(true);
  EXPECT_FLOAT_EQ(f.controller->_speed, 6);
  f.Post(StatusPlayer::gieohat);
  EXPECT_FLOAT_EQ(f.controller->_speed, 3);
  // Leaving work returns to 6 and not to 4: the boost is still on while the halving comes and
  // goes.
  f.Post(StatusPlayer::free);
  EXPECT_FLOAT_EQ(f.controller->_speed, 6);
  f.controller->DoubleSpeed(false);
  EXPECT_FLOAT_EQ(f.controller->_speed, 4);
}

TEST(PlayerControllerTest, WalksAtItsSpeedAndFacesTheWayItGoes) {
  PlayerFixture f;
  f.input().Press({300, 400});
  f.Frame();
  f.input().MoveTo({400, 400});
  f.Frame();
  // Measured once the walk has begun, so the second that follows is spent moving.
  const Vec3 start = f.player().transform().position();
  f.Advance(1.0);
  const Vec3 end = f.player().transform().position();
  // One second at speed 4 covers 4 units. The slack of 0.2 equals 0.05 s of walking.
  EXPECT_NEAR(end.x - start.x, 4.0f, 0.2f);
  EXPECT_NEAR(f.player().transform().forward().x, 1.0f, 1e-3);
}

// A camera following a plain target object.
struct FollowRig {
  explicit FollowRig(SimFixture& sim, float smoothness = 0.3f) {
    target = sim.Create("Target");
    camera = sim.Create("Camera");
    // A tilt that is not the identity lets a test notice if following changes the rotation.
    camera->transform().SetEulerAngles({50, 0, 0});
    follow = &camera->AddComponent<CameraFollow>();
    follow->camTarget = &target->transform();
    follow->distance = 12;
    follow->height = 15;
    follow->smoothness = smoothness;
    // The camera starts on its goal, so it is at rest until a test moves the target. This must
    // come after the distance and height are set, because the goal depends on them.
    camera->transform().SetPosition(follow->DesiredPosition());
    sim.Frame();
  }
  Vec3 position() const { return camera->transform().position(); }
  SceneObject* target = nullptr;
  SceneObject* camera = nullptr;
  CameraFollow* follow = nullptr;
};

TEST(CameraFollowTest, WantsToBeBehindAndAboveTheTargetByItsDistanceHeightAndOffset) {
  struct Case {
    Vec3 target;
    float distance, height;
    Vec3 offset;
    Vec3 desired;
  };
  // The goal is the target plus the offset, raised by the height and set back along z by the
  // distance. In the third row that is 3 + 2, 1 + 15 - 1 and 5 - 12 + 4, which gives (5, 15, -3).
  const Case cases[] = {
      {{0, 0, 0}, 12, 15, {0, 0, 0}, {0, 15, -12}},
      {{3, 1, 5}, 12, 15, {0, 0, 0}, {3, 16, -7}},
      {{3, 1, 5}, 12, 15, {2, -1, 4}, {5, 15, -3}},
      {{-4, 0, -2}, 0, 8, {0, 0, 0}, {-4, 8, -2}},
  };
  SimFixture sim;
  FollowRig rig(sim);
  for (const Case& c : cases) {
    rig.target->transform().SetPosition(c.target);
    rig.follow->distance = c.distance;
    rig.follow->height = c.height;
    rig.follow->offset = c.offset;
    // No frame runs between the cases: the goal is worked out from the current fields on each
    // call.
    const Vec3 d = rig.follow->DesiredPosition();
    EXPECT_NEAR(glm::distance(d, c.desired), 0, 1e-5f)
        << "target (" << c.target.x << ", " << c.target.y << ", " << c.target.z << ")";
  }
}

TEST(CameraFollowTest, GlidesAfterAMovedTargetWithoutOvershootAndLeavesItsRotation) {
  SimFixture sim;
  FollowRig rig(sim, 0.3f);
  const Quat rotation = rig.camera->transform().rotation();
  const Vec3 start = rig.position();
  sim.Frames(5);
  EXPECT_NEAR(glm::distance(rig.position(), start), 0, 1e-5f) << "a still target, a still camera";

  // The camera has to go from (0, 15, -12) to (6, 15, -20), a distance of 10. The height is the
  // same at both ends, so the axis check below also requires it to hold at 15 all the way.
  rig.target->transform().SetPosition({6, 0, -8});
  const Vec3 goal = rig.follow->DesiredPosition();
  float last = glm::distance(start, goal);
  for (int frame = 0; frame < 120; ++frame) {
    sim.Frame();
    const Vec3 at = rig.position();
    const float left = glm::distance(at, goal);
    // An assertion that ends the test, so one bad frame is reported once and not again for every
    // frame after it.
    ASSERT_LE(left, last + 1e-5f) << "frame " << frame << ": it only ever closes in";
    // Every axis stays between where it was and where it goes.
    for (int axis = 0; axis < 3; ++axis) {
      ASSERT_GE(at[axis], std::min(start[axis], goal[axis]) - 1e-4f) << "axis " << axis;
      ASSERT_LE(at[axis], std::max(start[axis], goal[axis]) + 1e-4f) << "axis " << axis;
    }
    last = left;
    if (frame == 0) {
      EXPECT_GT(glm::distance(at, start), 1e-3f) << "it moves in the first frame";
    }
  }
  EXPECT_LT(last, 0.02f) << "there within a couple of seconds";
  const Quat now = rig.camera->transform().rotation();
  // A quaternion and its negative stand for the same rotation, so the sign of the dot product is
  // dropped. A value of 1 means the two rotations agree.
  EXPECT_NEAR(std::abs(glm::dot(now, rotation)), 1.0f, 1e-6f) << "the rotation is not touched";
}

TEST(CameraFollowTest, ASmallerSmoothingTimeCatchesUpSooner) {
  const float times[] = {0.1f, 0.3f, 1.0f};
  float previous = 0;
  for (float smoothness : times) {
    SimFixture sim;
    FollowRig rig(sim, smoothness);
    rig.target->transform().SetPosition({10, 0, 0});
    sim.Advance(0.25);
    const float left = glm::distance(rig.position(), rig.follow->DesiredPosition());
    // The same 10-unit jump is left farther from its end by each larger smoothing time. As
    // previous starts at 0, even the quickest camera must still be short of its goal after 0.25 s.
    EXPECT_GT(left, previous) << "smoothness " << smoothness;
    previous = left;
  }
}

TEST(CameraFollowTest, WithoutATargetTheCameraStaysPut) {
  SimFixture sim;
  FollowRig rig(sim);
  // The rig has already run a frame with a target, so this covers losing one during play. The
  // position must then stay exactly equal, with no drift.
  rig.follow->camTarget = nullptr;
  const Vec3 before = rig.position();
  sim.Frames(30);
  EXPECT_EQ(rig.position(), before);
}

}  // namespace
}  // namespace gf
