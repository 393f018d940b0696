/*
 * Opens a window with an OpenGL renderer, a Dear ImGui interface layer and an audio backend, then
 * runs the game in it until it quits or a requested limit is reached. Setup goes step by step into
 * one shared Impl, and a step that fails returns null with the reason in the caller's string while
 * the Impl undoes what was already started. Each pass of the loop handles events, ticks the game,
 * draws the 3D view, minimap and interface, and swaps. Screenshot and benchmark runs take their
 * time from a virtual clock and skip the frame pacing. Their report or picture follows once the
 * loop has ended.
 */
#include "platform/desktop/desktop.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/desktop/focus_pause.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/interface_font.h"
#include "platform/desktop/library_noise.h"
#include "platform/desktop/minimap_painter.h"
#include "platform/desktop/openal_backend.h"
#include "platform/desktop/pass_timer.h"
#include "platform/desktop/scaled_view.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/sdl_input.h"
#include "platform/desktop/ui_painter.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_display.h"
#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/input/input.h"
#include "platform/kits/minimap.h"
#include "platform/render/camera.h"
#include "platform/ui/pointer_router.h"

namespace lr::desktop {

namespace {

// An empty variable counts as unset. When both are set the message names DISPLAY, because x is
// tested first.
std::string noDisplayMessage() {
  const bool x = std::getenv("DISPLAY") && *std::getenv("DISPLAY");
  const bool wayland = std::getenv("WAYLAND_DISPLAY") && *std::getenv("WAYLAND_DISPLAY");
  if (!x && !wayland) return "no display found (DISPLAY and WAYLAND_DISPLAY are not set)";
  return std::string("the display cannot be reached (") + (x ? "DISPLAY" : "WAYLAND_DISPLAY") +
         " is set, but SDL found no usable video driver)";
}

// Formats with a set number of decimals, so fixed(2.5, 3) gives "2.500". snprintf cuts off
// whatever does not fit the 64 bytes.
std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace

// Owns everything the desktop needs, and may be destroyed half built: each early return in open
// drops it. The teardown therefore depends on null pointers and the two flags to tell which steps
// were reached.
struct Desktop::Impl {
  DesktopOptions options;
  std::unique_ptr<Window> window;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<ScaledView> scaledView;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<OpenALBackend> audio;
  ImGuiContext* imgui = nullptr;
  InterfaceFont font;
  PassTimer passTimer;
  int64_t framesDrawn = 0;
  // Set only after ImGui_ImplOpenGL3_Init succeeds, since shutting down a backend that never
  // started is an error in Dear ImGui.
  bool imguiBackend = false;
  bool sdlStarted = false;

  ~Impl() {
    // GL objects go while the context is still there.
    painter.reset();
    renderer.reset();
    scaledView.reset();
    // The order matters: the backend's shutdown needs both the GL context and the ImGui context,
    // so it comes before DestroyContext and before the window goes. SDL_Quit is last because the
    // window belongs to SDL.
    if (imguiBackend) ImGui_ImplOpenGL3_Shutdown();
    if (imgui) ImGui::DestroyContext(imgui);
    window.reset();
    if (sdlStarted) SDL_Quit();
  }

  // The 3D view, then the interface over it, into the back buffer.
  Vec2 screen() const {
    return {static_cast<float>(window->pixelWidth()), static_cast<float>(window->pixelHeight())};
  }
  // Drawable pixels per window coordinate (above 1 on high-density screens).
  float pixelScale() const {
    int lw = 0, lh = 0;
    SDL_GetWindowSize(window->handle(), &lw, &lh);
    // A window 1280 coordinates wide with 2560 drawable pixels gives 2. A reported width of 0
    // gives 1 instead of a division by zero.
    return lw > 0 ? static_cast<float>(window->pixelWidth()) / static_cast<float>(lw) : 1.0f;
  }

  // Draws one complete frame but does not swap, so the caller can still read the back buffer. It
  // does not tick the game, and a dt of 0 is allowed.
  void drawFrame(World& world, float dt, float renderScale) {
    const int w = window->pixelWidth(), h = window->pixelHeight();
    passTimer.restart();
    const ScaledView::Size view = scaledView->begin(w, h, renderScale);
    renderer->render(world, view.width, view.height);
    scaledView->finish(w, h);
    // The minimap's view after it, from the pieces it gathered; into its own texture.
    const Minimap* map = Minimap::current(world);
    // Stays 0 without a minimap, so the later test of mapTexture also guards the dereference of
    // map.
    const unsigned mapTexture =
        map ? renderer->renderMinimap(world, *map, minimapTextureSize(*map, screen())) : 0;
    if (map) passTimer.mark("minimap");
    // The interface is laid out and drawn in drawable pixels throughout.
    ImGuiIO& io = ImGui::GetIO();
    // Before the first frame the interface renderer has no font texture yet and makes it.
    if (font.fit(*io.Fonts, static_cast<float>(h)) && framesDrawn > 0) {
      ImGui_ImplOpenGL3_DestroyFontsTexture();
      ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    // DisplaySize is already in drawable pixels, so the scale has to be 1; the window's pixel
    // ratio here would enlarge the interface a second time.
    io.DisplayFramebufferScale = ImVec2(1, 1);
    // Dear ImGui requires a positive DeltaTime on later frames, so the screenshot's final redraw,
    // which passes 0, is given 1/60 s.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // The map is part of the game's view, under the interface: dialogs and full-screen ads
    // cover it rather than the other way round.
    if (mapTexture) paintMinimap(*ImGui::GetBackgroundDrawList(), *map, mapTexture, screen());
    painter->paint(world, *ImGui::GetBackgroundDrawList(), font.font(), screen(),
                   PointerRouter::find(world));
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    passTimer.mark("interface");
    ++framesDrawn;
  }
};

Desktop::Desktop(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because unique_ptr can only delete Impl where the type
// is complete.
Desktop::~Desktop() = default;

std::unique_ptr<Desktop> Desktop::open(const DesktopOptions& options, std::string* why) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // Either option lets the run go on without a visible display; a run without them is turned away
  // below.
  const bool offscreenRun = options.screenshot || options.benchFrames;
  quietLibraryNoise();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    *why = noDisplayMessage() + ": " + SDL_GetError();
    return nullptr;
  }
  // Recorded before the next possible return, so that each later failure also reaches SDL_Quit.
  impl->sdlStarted = true;
  // SDL falls back to its offscreen driver by itself when no display server answers: fine for
  // pictures and measurements, pointless for a player.
  if (!videoDriverHasDisplay() && !offscreenRun) {
    *why = std::getenv("SDL_VIDEODRIVER")
               ? std::string("no display: SDL_VIDEODRIVER=") + std::getenv("SDL_VIDEODRIVER") +
                     " shows no window (only --screenshot and "
                     "--bench-frames render there)"
               : noDisplayMessage();
    return nullptr;
  }
  WindowRequest request;
  request.width = options.width;
  request.height = options.height;
  request.fullscreen = options.fullscreen;
  // True only for screenshot and benchmark runs, as other runs without a display have already
  // returned.
  request.hidden = !videoDriverHasDisplay();
  impl->window = Window::open(request, why);
  if (!impl->window) return nullptr;
  std::string error;
  impl->renderer = std::make_unique<SceneRenderer>();
  impl->scaledView = std::make_unique<ScaledView>();
  impl->painter = std::make_unique<UiPainter>();
  impl->passTimer.setEnabled(options.timePasses);
  // The renderer keeps working with a timer that lives inside Impl. Moving the unique_ptr into the
  // Desktop below leaves that address unchanged.
  if (options.timePasses) impl->renderer->setPassTimer(&impl->passTimer);
  if (!impl->renderer->init(&error)) {
    *why = "the renderer cannot start: " + error;
    return nullptr;
  }
  IMGUI_CHECKVERSION();
  impl->imgui = ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini in the working folder
  ImGui::GetIO().LogFilename = nullptr;
  // Rasterised before the interface renderer makes its font texture from the atlas.
  impl->font.fit(*ImGui::GetIO().Fonts, static_cast<float>(impl->window->pixelHeight()));
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    *why = "the interface renderer cannot start on " + impl->window->glVersion();
    return nullptr;
  }
  impl->imguiBackend = true;
  Log::info("Window " + std::to_string(impl->window->pixelWidth()) + "x" +
            std::to_string(impl->window->pixelHeight()) + ", OpenGL " + impl->window->glVersion() +
            " on " + impl->window->glRenderer() + " (" + SDL_GetCurrentVideoDriver() + ")");
  impl->audio = std::make_unique<OpenALBackend>();
  return std::unique_ptr<Desktop>(new Desktop(std::move(impl)));
}

AudioBackend& Desktop::audio() { return *impl_->audio; }

// Averages each pass over its own count: 120 ms with a count of 60 is reported as 2 ms. Passes
// that never ran are left out, and so is a pass whose name is missing from kOrder, so a newly
// marked pass must be added there.
std::vector<PassTime> Desktop::passTimes() const {
  // A frame's order: the main view's passes, the minimap's view, then the interface.
  static const char* const kOrder[] = {"game tick",   "clear",     "collect", "shadow map",
                                       "prepare",     "opaque",    "sky",     "water",
                                       "translucent", "particles", "minimap", "interface"};
  std::vector<PassTime> out;
  const auto& totals = impl_->passTimer.totals();
  for (const char* pass : kOrder) {
    auto it = totals.find(pass);
    if (it == totals.end() || it->second.count == 0) continue;
    const PassTimer::Total& t = it->second;
    const auto frames = static_cast<double>(t.count);
    // A negative total is passed on as exactly -1 instead of being averaged, so it stays distinct
    // from a real 0.
    auto perFrame = [&](double sum) { return sum < 0 ? -1 : sum / frames; };
    out.push_back({pass, t.milliseconds / frames, t.count, perFrame(t.vertices),
                   perFrame(t.triangles), perFrame(t.fragments)});
  }
  return out;
}

// Returns 0 after a normal end, and 1 when the game has no scene to start or the screenshot cannot
// be written.
int Desktop::run(DesktopGame& game, std::ostream& out) {
  Impl& d = *impl_;
  const DesktopOptions& opt = d.options;
  World& world = game.world;
  Application& app = game.app;
  if (!game.start()) {
    out << "longroad: no scene to run (see the log above)\n";
    return 1;
  }

  WindowDisplay display(*d.window);
  // Declared after display so that it is destroyed first, while the display it refers to still
  // exists.
  ScopedDisplay screenShown(world, display);

  const bool virtualTime = opt.screenshot || opt.benchFrames;
  VirtualClock virtualClock(opt.dt);
  WallClock wallClock;
  // The cast gives both branches the type Clock, so the reference binds to the chosen clock
  // itself.
  Clock& clock = virtualTime ? static_cast<Clock&>(virtualClock) : wallClock;
  FramePacer pacer;
  FocusPause focus;
  SdlInput devices;
  // No real window has this size, so the first pass reports the screen size before the first tick.
  Vec2 lastScreen{-1, -1};
  int vsyncFor = 0;  // the target frame rate vsync was last set for
  bool vsyncSet = false;
  using Steady = std::chrono::steady_clock;
  const auto started = Steady::now();
  auto seconds = [&] { return std::chrono::duration<double>(Steady::now() - started).count(); };

  // Time limits count from here, as the world's clock need not read 0 after start.
  const double gameStart = world.time().time;
  // For 2 seconds asked, the cut-off is 18 seconds of unscaled time.
  const double realLimit = opt.seconds * 4 + 10;  // a paused game still ends a screenshot run
  int64_t frames = 0;
  bool running = true;
  while (running) {
    const Vec2 screen = d.screen();
    if (!(screen == lastScreen)) {
      lastScreen = screen;
      if (game.screenResized) game.screenResized(screen);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // This only records the request; the current frame is still ticked, drawn and swapped before
      // quitRequested is checked.
      if (e.type == SDL_QUIT) app.quit();
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focus.focusLost(world, &app.settings());
        // Keys and pointers let go elsewhere never report their release here.
        PointerRouter::get(world).cancelAll();
        game.input.releaseAll();
      }
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        focus.focusGained(world);
      // Key repeats are ignored, otherwise holding F5 would flip the mode back and forth.
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F5 && !e.key.repeat) {
        if (Screen* shown = Screen::of(world)) shown->toggleFullScreen();
      }
      devices.handle(e, PointerRouter::get(world), game.input, screen, d.pixelScale());
    }
    devices.pollGamepad(game.input);
    // Runs before the tick, so the listener takes the pose the camera had after the previous
    // frame. Without a main camera it is left where it was.
    if (const Camera* cam = Camera::main(world)) {
      const Transform& t = cam->transform();
      d.audio->setListener(t.position(), t.forward(), t.up());
    }

    const double dt = clock.nextFrameDelta();
    d.passTimer.restart();
    game.tick(dt);
    d.passTimer.mark("game tick");
    ++frames;
    d.drawFrame(world, static_cast<float>(dt),
                app.settings().getFloat(ScaledView::kSettingKey, 1.0f));
    if (opt.benchFrames) glFinish();  // count finished frames, not queued ones
    d.window->swap();

    if (app.quitRequested()) running = false;
    if (opt.benchFrames && frames >= *opt.benchFrames) running = false;
    // The small tolerance absorbs rounding: 0.1 added ten times in double gives slightly less than
    // 1, which would otherwise cost an extra frame.
    if ((opt.screenshot || opt.timed) && (world.time().time + 1e-9 >= gameStart + opt.seconds ||
                                          world.time().unscaledTime >= realLimit))
      running = false;

    if (!virtualTime) {
      const int target = app.targetFrameRate();
      // vsyncFor starts at 0, which is also a valid unpaced target, so vsyncSet is needed to make
      // the first pass apply the setting.
      if (!vsyncSet || target != vsyncFor) {
        d.window->setVsync(target <= 0);  // unpaced: let the display pace, where it can
        vsyncFor = target;
        vsyncSet = true;
      }
      const double wait = pacer.sleepBefore(seconds(), target);
      if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
  }

  if (opt.benchFrames) {
    // Taken before the screenshot work, so that is not measured. 300 frames in 2.5 s print as
    // 120.0 fps.
    const double elapsed = seconds();
    out << "longroad: " << frames << " frames at " << d.window->pixelWidth() << "x"
        << d.window->pixelHeight() << " in " << fixed(elapsed, 3)
        << " s: " << fixed(elapsed > 0 ? static_cast<double>(frames) / elapsed : 0, 1) << " fps ("
        << d.window->glRenderer() << ", scene \"" << world.activeScene().name() << "\")\n";
  }
  if (opt.screenshot) {
    // The final state drawn once more, read back before any swap can discard it.
    d.drawFrame(world, 0, app.settings().getFloat(ScaledView::kSettingKey, 1.0f));
    const Pixels pixels = readFramebuffer(d.window->pixelWidth(), d.window->pixelHeight());
    const IoResult written = writePng(*opt.screenshot, pixels);
    if (!written) {
      out << "longroad: screenshot not written: " << written.error << "\n";
      return 1;
    }
    out << "longroad: screenshot " << opt.screenshot->string() << " (" << pixels.width << "x"
        << pixels.height << ", scene \"" << world.activeScene().name() << "\", "
        << fixed(world.time().time - gameStart, 2) << " s of game time)\n";
  }
  return 0;
}

// When no desktop opens, the game is never started and why holds the reason; otherwise the result
// is that of run.
int runDesktop(DesktopGame& game, const DesktopOptions& options, std::ostream& out,
               std::string* why) {
  auto desktop = Desktop::open(options, why);
  if (!desktop) return kDesktopUnavailable;
  return desktop->run(game, out);
}

}  // namespace lr::desktop
