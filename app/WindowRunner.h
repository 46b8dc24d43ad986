#pragma once

#include <functional>

namespace gf {

class Engine;
class ModelLibrary;
class PrefsStore;
struct CommandLine;

// What the windowed run tells the rest of the program.
struct WindowHooks {
  // Once the window is open, on a worker thread while the renderer starts,
  // joined before the first frame: start the sound here, so that a run
  // without a display starts nothing. It must touch nothing the renderer's
  // start or the window uses.
  std::function<void()> onOpened;
  // true when the game pauses (focus lost, minimised, in the background) and
  // false when it resumes: mute and unmute the audio here.
  std::function<void(bool paused)> onPause;
  // Escape was pressed: close the top popup (game logic).
  std::function<void()> onEscape;
  // After every frame (scripted starts such as --start-scene).
  std::function<void()> afterFrame;
};

// Plays `engine` in a window until the window is closed, the game quits, or
// --seconds of game time have passed. The window is portrait 540 × 960 points
// by default, resizable, high-DPI aware; --width/--height choose its size,
// else the size it had last time (save keys "WindowWidth", "WindowHeight").
// Mouse and the first finger drive the primary pointer, W/A/S/D and the
// arrow keys are held keys, Escape calls onEscape, U gives a free debug
// upgrade level (as --upgrade-at does at set times); --fps shows the frame rate. Focus loss,
// minimising and going to the background commit the save store at once, pause (no frames; the loop
// sleeps) and call onPause; a scripted run (--seconds) only commits on focus loss and plays on, so
// it always ends. Frames are paced to Time::targetFrameRate() (60 when unset) with adaptive vsync,
// else vsync, else a timer. With --screenshot FILE the last frame is written at exit.
//
// Returns the exit code: 0, or 1 after one line on stderr ("greenfield: no
// display available; run with --headless ...", no OpenGL ES 3, missing
// font, unwritable screenshot, a headless-only build). `models` may be null; it must outlive the
// run.
int RunWindowed(Engine& engine, const CommandLine& options, PrefsStore& prefs,
                const ModelLibrary* models, const WindowHooks& hooks = {});

}  // namespace gf
