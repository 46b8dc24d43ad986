#include "game/player/PlayerController.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventDispatcher.h"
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
    controller->speed = 4;
    for (int i = 0; i < 3; ++i)
      controller->FarmTools[static_cast<size_t>(i)] = Create("Tool" + std::to_string(i), &player());
    PutPlayer({0, 0, 0});
    Frame();
  }
  Input& input() { return engine().input(); }
  Vec2 BasePosition() const { return Vec2(joystick->center->transform().position()); }
  Vec2 KnobPosition() const { return Vec2(joystick->knob->transform().position()); }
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

TEST(JoystickTest, OffControlHidesTheJoystickAndStopsTheCharacter) {
  PlayerFixture f;
  f.input().Press({300, 400});
  f.Frame();
  f.input().MoveTo({300, 500});
  f.Frames(10);
  const Vec3 before = f.player().transform().position();
  EXPECT_GT(before.z, 0.1f) << "dragging up walks the character along +z";
  f.manager().OffControl = true;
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
  const Case cases[] = {{StatusPlayer::gieohat, 0, 2},
                        {StatusPlayer::thuhoach, 1, 2},
                        {StatusPlayer::tuoinuoc, 2, 2},
                        {StatusPlayer::free, -1, 4},
                        {StatusPlayer::none, -1, 4}};
  for (const Case& c : cases) {
    f.Post(c.status);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(f.controller->FarmTools[static_cast<size_t>(i)]->activeSelf(), i == c.tool)
          << EnumNames<StatusPlayer>::names[static_cast<size_t>(c.status)] << " tool " << i;
    EXPECT_FLOAT_EQ(f.controller->_speed, c.speed);
    EXPECT_EQ(f.controller->currentStatusPlayer, c.status);
  }
}

TEST(PlayerControllerTest, SpeedBoostIsOneAndAHalfTimesAndWorkingHalvesItToo) {
  PlayerFixture f;
  f.controller->DoubleSpeed(true);
  EXPECT_FLOAT_EQ(f.controller->_speed, 6);
  f.Post(StatusPlayer::gieohat);
  EXPECT_FLOAT_EQ(f.controller->_speed, 3);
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
  const Vec3 start = f.player().transform().position();
  f.Advance(1.0);
  const Vec3 end = f.player().transform().position();
  EXPECT_NEAR(end.x - start.x, 4.0f, 0.2f);
  EXPECT_NEAR(f.player().transform().forward().x, 1.0f, 1e-3);
}

}  // namespace
}  // namespace gf
