#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace gf {

class ContentDatabase;
class Engine;
class PrefsStore;

// The program: opens the save store, loads and checks the content, enters the
// start-up scene and runs frames until the game time is up or the game quits.
class GameApp {
 public:
  explicit GameApp(CommandLine options);
  ~GameApp();

  // The process exit code: 0 on a normal end, 1 when the saves or the content
  // cannot be used (one line on stderr says why).
  int Run();

 private:
  bool OpenSaves(std::string& error);
  bool LoadContent(std::string& error);
  void RunHeadless();
  bool WriteReport(double wallSeconds, std::string& error) const;

  CommandLine options_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<ContentDatabase> content_;
  std::unique_ptr<Engine> engine_;
};

// The platform's per-user data folder for the game's saves.
std::string DefaultSaveDir();

}  // namespace gf
