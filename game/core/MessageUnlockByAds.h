#pragma once

#include <functional>

namespace gf {

// Payload of topic OnRewardUnlockByAds: what to unlock once the video is watched.
struct MessageUnlockByAds {
  std::function<void()> action;
};

}  // namespace gf
