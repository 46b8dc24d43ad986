/*
 * Forwards quitting to the current engine; without one, Quit does nothing and isQuitting returns
 * false.
 */
#include "engine/app/Application.h"

#include "engine/app/Engine.h"

namespace gf {

void Application::Quit() {
  if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

bool Application::isQuitting() {
  const Engine* engine = Engine::Current();
  return engine && engine->quitRequested();
}

}  // namespace gf
