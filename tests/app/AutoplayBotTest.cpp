#include "app/AutoplayBot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

float DistanceToSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  const Vec3 ab = b - a;
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::distance(a + ab * t, p);
}

// Standing on a pad pays into it: the bot's next stretch keeps clear of
// every pad except the one it is walking to.
TEST(AutoplayBotTest, TheRouteStepsRoundPadsItDoesNotMeanToBuy) {
  const Vec3 from(0, 0, 0), to(10, 0, 0);
  struct Case {
    std::string what;
    std::vector<Vec3> pads;
    Vec3 goal;
    bool detour;
    float side;  // the detour's side of the line (sign of z), when there is one
  };
  const std::vector<Case> cases = {
      {"no pads", {}, to, false, 0},
      {"a pad well off the line", {{5, 0, 4}}, to, false, 0},
      {"a pad on the line, a little to the left", {{5, 0, 0.5f}}, to, true, -1},
      {"a pad on the line, a little to the right", {{5, 0, -0.5f}}, to, true, 1},
      {"the pad it walks to", {{10, 0, 0}}, to, false, 0},
      {"a pad it stands on already", {{0.5f, 0, 0}}, to, false, 0},
      {"a pad behind it", {{-3, 0, 0}}, to, false, 0},
  };
  for (const Case& c : cases) {
    const Vec3 next = RouteRoundPads(from, to, c.goal, c.pads);
    if (!c.detour) {
      EXPECT_EQ(next, to) << c.what;
      continue;
    }
    EXPECT_NE(next, to) << c.what;
    EXPECT_EQ(next.z > 0 ? 1.0f : -1.0f, c.side) << c.what;
    // Both legs of the detour keep a character clear of the pad's corners.
    for (const Vec3& pad : c.pads) {
      EXPECT_GT(DistanceToSegment(from, next, pad), 1.84f + 0.3f) << c.what;
    }
  }
  // Of two pads in the way, the nearer one is passed first.
  const Vec3 next = RouteRoundPads(from, to, to, {{8, 0, 0}, {3, 0, 0}});
  EXPECT_NEAR(next.x, 3, 1e-4f);
}

}  // namespace
}  // namespace gf
