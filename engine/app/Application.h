#pragma once

namespace gf {

// The running application as game code sees it.
class Application {
 public:
  // Ends the run at the end of the current frame.
  static void Quit();
  static bool isQuitting();
};

}  // namespace gf
