#include "app/Game.h"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "app/AttractMode.h"
#include "app/Bot.h"
#include "app/FirstFrameReport.h"
#include "app/ReplaySession.h"
#include "app/ScriptPlayer.h"
#include "engine/AudioDevice.h"
#include "engine/Camera.h"
#include "engine/ContentPainter.h"
#include "engine/Display.h"
#include "engine/GamesServiceDoubles.h"
#include "engine/LocalGamesService.h"
#include "engine/Log.h"
#include "engine/OsServices.h"
#include "engine/Platform.h"
#include "engine/PreferenceStore.h"
#include "engine/Renderer.h"
#include "engine/SaveFile.h"
#include "engine/Scene.h"
#include "engine/Screenshot.h"
#include "engine/SdlDisplay.h"
#include "engine/SdlInput.h"
#include "engine/StateRegistry.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"
#include "menus/GUIManager.h"
#include "progress/SaveManager.h"
#include "round/DebugFunctions.h"
#include "round/Gameplay.h"
#include "scene/GameScene.h"

namespace kel::app {

namespace {
constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr glm::ivec2 kHeadlessSize{1280, 720};

// Every live object with this name (a tiled picture has many pieces of one name); a name the
// scene lacks is logged and left out, so the keys work with whatever the scene has.
std::vector<ObjectRef> Named(const Scene& scene, std::string_view name) {
  std::vector<ObjectRef> found;
  scene.ForEachObject([&](Object& o) {
    if (o.name == name) found.push_back(&o);
  });
  if (found.empty()) LogWarning("--debug-keys: the scene has no \"" + std::string(name) + "\"");
  return found;
}

// The developer's keys: the round screen (q), the sky (w) and the walls' glowing frame (r), which
// has no counterpart to show in its place; "e" shows the points pop-up; the digits copy the
// round's own enemy list.
void AddDebugKeys(Scene& scene) {
  Object& holder = scene.Create("DebugFunctions");
  auto& keys = holder.Add<DebugFunctions>();
  keys.spawnLocation = &scene.Create("DebugSpawnLocation");
  keys.debug01objects = Named(scene, "GameGUI");
  keys.debug02objects = Named(scene, "StarsGameplay");
  keys.debug04objects = Named(scene, "ArenaWall");
  keys.debug03objects = scene.FindTemplate("PointExplode");
  if (!keys.debug03objects) LogWarning("--debug-keys: no \"PointExplode\" template to show points");
  scene.ForEachObject([&keys](Object& o) {
    if (const auto* gameplay = o.Get<Gameplay>()) keys.enemiesToSpawn = gameplay->enemiesToSpawn;
  });
  if (keys.enemiesToSpawn.empty()) LogWarning("--debug-keys: no enemy list to spawn from");
}
constexpr const char* kWindowTitle = "Kelvane";

// Set by SIGTERM or SIGINT. The frame loop reads it and ends as at the window's close button, so
// a logout or a Ctrl+C saves the player's progress the same way.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) {
  stopSignal = signal;
}

// Before the window opens, so that SDL (which installs handlers only where none are set) leaves
// these in place. A second signal ends the program at once, as a second Ctrl+C is meant to.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

// What every text on screen shows, by its object's name, for the state dump: a test or a bug
// report can tell what the player saw. Texts that several objects share a name for (a button's
// "Label") go by their parent's name too, "GoButton/Label", and by a number past that.
nlohmann::json VisibleTexts(const Scene& scene) {
  std::vector<std::pair<const Object*, std::string>> shown;
  std::map<std::string, int> names;
  scene.ForEachObject([&](Object& o) {
    const auto* text = o.Get<TextRenderer>();
    if (!text || !text->visible || text->text.empty() || text->color.a <= 0.0f) return;
    if (!o.activeInHierarchy()) return;
    shown.emplace_back(&o, text->text);
    ++names[o.name];
  });
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [object, text] : shown) {
    std::string key = object->name;
    if (names[key] > 1 && object->parent()) key = object->parent()->name + "/" + key;
    if (out.contains(key)) {
      int n = 2;
      while (out.contains(key + " #" + std::to_string(n))) ++n;
      key += " #" + std::to_string(n);
    }
    out[key] = text;
  }
  return out;
}
}  // namespace

struct Game::Impl {
  Options options;
  ScriptPlayer script;
  ReplaySession replay;
  // The process's trace, so that what the stores write (they trace to the global one) reaches
  // --trace beside the game's own events.
  Trace& trace = Trace::Global();
  Platform platform;

  std::unique_ptr<SdlDisplay> window;
  std::unique_ptr<NullDisplay> nullDisplay;
  std::unique_ptr<Renderer> offscreen;  // headless pictures, made when the first is due
  std::unique_ptr<SdlInput> sdlInput;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<OsServices> os;
  std::unique_ptr<LocalGamesService> remoteGames;  // --games-service flaky: the far side
  std::unique_ptr<FlakyGamesService> flakyGames;
  std::unique_ptr<LocalGamesService> games;
  std::unique_ptr<PreferenceStore> preferences;
  std::unique_ptr<SaveFileLibrary> saveFiles;
  std::unique_ptr<Bot> bot;
  std::unique_ptr<AttractMode> attract;
  // The window's splash while the content is made; gone once the game's first frame is due.
  std::unique_ptr<Scene> startUpSplash;
  // Its workers hold what they paint, so it may stop after the scene is gone.
  ContentPainter painter;
  // Last, so it goes first: its components still talk to the devices above while they detach.
  Scene scene;
  int status = 0;

  Impl(Options o, std::vector<ScriptCommand> commands)
      : options(std::move(o)), script(std::move(commands)) {}
  // The trace outlives the scene whose clock it reads.
  ~Impl() { trace.AttachClock(nullptr); }

  bool OpenPlatform();
  void ShowStartUpSplash();
  void MakeContentWhileSplashShows();
  void StartUpWithoutMenus();
  std::unique_ptr<AudioDevice> OpenHeadlessAudio();
  void OpenStores();
  void Loop();
  std::vector<InputEvent> Events();
  bool RunIsOver(long framesDone) const;
  void TakeDueScreenshots(bool finalFrame);
  bool SaveHeadlessPicture(const std::string& path, std::string* error);
  void ReportTraceFailure();
  bool AfterFrame(const std::vector<InputEvent>& events);
  void Finish();
};

Game::Game(Options options, std::vector<ScriptCommand> script)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(script))) {}

Game::~Game() = default;

int Game::Run() {
  Impl& g = *impl_;
  SetLogVerbose(g.options.verbose);
  if (std::string error; !g.replay.Prepare(g.options, &error)) {
    std::fprintf(stderr, "kelvane: replay refused: %s\n", error.c_str());
    return 2;
  }
  if (!g.options.tracePath.empty() && !g.trace.OpenFile(g.options.tracePath)) {
    std::fprintf(stderr, "kelvane: --trace: cannot write \"%s\"\n", g.options.tracePath.c_str());
    return 2;
  }
  g.trace.AttachClock(&g.scene.time());
  g.scene.SetTrace(&g.trace);
  if (g.options.seed) {
    g.scene.random().Seed(*g.options.seed);
    g.scene.looks().Seed(*g.options.seed ^ 0x5DEECE66Dull);
  }
  CatchStopSignals();
  if (!g.OpenPlatform()) return 1;
  g.OpenStores();
  g.scene.SetPlatform(&g.platform);
  scene::BuildGameScene(g.scene);
  g.MakeContentWhileSplashShows();
  if (g.options.debugKeys) AddDebugKeys(g.scene);
  // The bot's own dice, apart from the game's and the looks', so a seed plays the same game.
  const uint64_t botSeed = g.options.seed.value_or(0) ^ 0xB07B07B07ull;
  if (g.options.bot) g.bot = std::make_unique<Bot>(g.options.botSkill, botSeed);
  if (g.options.attract && !g.options.bot) g.attract = std::make_unique<AttractMode>(botSeed);
  g.StartUpWithoutMenus();
  g.Loop();
  // However the loop ended (the window's close button, the system, the script, the run's bound),
  // progress is saved as the exit path saves it, once.
  if (!g.replay.endsBeforeItsRun()) GUIManager::OnApplicationQuit();
  g.Finish();
  return g.status;
}

bool Game::Impl::OpenPlatform() {
  platform.headless = options.headless;
  if (options.headless) {
    std::vector<Resolution> modes = replay.replayedDisplayModes();
    nullDisplay = std::make_unique<NullDisplay>(
        kHeadlessSize, modes.empty() ? NullDisplay::DefaultModes() : std::move(modes));
    platform.display = nullDisplay.get();
    scene.SetScreenSize(kHeadlessSize);
    audio = OpenHeadlessAudio();
    if (!audio) return false;
    auto headlessOs = std::make_unique<HeadlessOsServices>();
    headlessOs->SetTrace(&trace);
    os = std::move(headlessOs);
  } else {
    std::string error;
    SdlDisplayOptions windowOptions;
    windowOptions.title = kWindowTitle;
    window = OpenSdlDisplay(windowOptions, &error);
    if (!window) {
      std::fprintf(
          stderr,
          "kelvane: no display can be opened (%s); run with --headless to play without one\n",
          error.c_str());
      return false;
    }
    window->SetScene(&scene);
    platform.display = window.get();
    // The splash goes up before anything else is opened: a sound server can take a while.
    ShowStartUpSplash();
    sdlInput = std::make_unique<SdlInput>();
    audio = MakeOpenALAudioDevice(&error);
    if (!audio) {
      LogWarning("no sound device (" + error + "); playing without sound");
      audio = MakeNullAudioDevice();
    }
    auto sdlOs = std::make_unique<SdlOsServices>(sdlInput.get());
    sdlOs->SetTrace(&trace);
    os = std::move(sdlOs);
  }
  platform.audio = audio.get();
  platform.os = os.get();
  if (replay.playing()) return true;  // the recording's frame times stand in for the clock
  if (options.dt)
    scene.time().ForceFrameTime(static_cast<float>(*options.dt));
  else if (options.headless)
    scene.time().ForceFrameTime(kHeadlessFrameTime);
  return true;
}

// The window shows the splash from its first frame: everything else is made while it shows.
void Game::Impl::ShowStartUpSplash() {
  if (!window) return;
  startUpSplash = std::make_unique<Scene>();
  startUpSplash->SetScreenSize(window->screenSize());
  scene::BuildStartUpSplash(*startUpSplash);
  // Drawn as it is, not baked: a picture of the screen at the splash's size would outlive it (a
  // GPU keeps the last one of each size it drew into), and the game may open at another size.
  window->renderer().SetStaticBaking(false);
  window->renderer().Render(*startUpSplash);
  window->renderer().Present();
  ReportFirstFramePresented();
}

// Pictures and sounds are declared while the scene is built and made here, on every core but
// this one, while the splash stays on screen; the game's first frame then finds them ready. A
// headless run makes each only when something first wants it, so a run that shows and plays
// nothing makes nothing.
void Game::Impl::MakeContentWhileSplashShows() {
  if (!window) return;
  const auto started = std::chrono::steady_clock::now();
  const int workers = ContentPainter::DefaultThreads();
  painter.Start(workers);
  // Each picture goes up to the GPU as soon as it is painted and lets go of its pixels, so the
  // content is held once while the rest is made (the renderer keeps the pixels where it draws
  // from them itself).
  std::vector<std::shared_ptr<const Texture>> pictures = ContentPainter::AllPictures();
  auto uploadFinished = [&] {
    std::erase_if(pictures, [this](const std::shared_ptr<const Texture>& picture) {
      if (!picture->painted()) return false;
      window->renderer().Preload(*picture);
      return true;
    });
  };
  while (!painter.done()) {
    // Kept alive: the window is moved, covered and asked to close like any other; a close ends
    // the run at its first frame, through the usual exit.
    if (sdlInput) sdlInput->Poll(window->window());
    if (stopSignal != 0 || (sdlInput && sdlInput->quitRequested()) ||
        platform.display->quitRequested()) {
      painter.Stop();
      break;
    }
    uploadFinished();
    window->renderer().Render(*startUpSplash);
    window->renderer().Present();
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }
  painter.Wait();
  uploadFinished();
  // The sounds go to the device too, now that no worker reads them, and let go of their samples.
  for (const std::shared_ptr<const AudioClip>& clip : ContentPainter::AllSounds())
    if (clip->synthesised()) audio->Preload(clip);
  startUpSplash.reset();
  window->renderer().SetStaticBaking(true);
  const auto took = std::chrono::steady_clock::now() - started;
  LogInfo("content made in " +
          std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()) +
          " ms on " + std::to_string(workers) + " worker(s)");
}

std::unique_ptr<AudioDevice> Game::Impl::OpenHeadlessAudio() {
  if (options.recordAudioPath.empty()) return MakeNullAudioDevice();
  std::string error;
  auto recorder = MakeWaveWriterAudioDevice(options.recordAudioPath, &error);
  if (!recorder) {
    std::fprintf(stderr, "kelvane: --record-audio: cannot record to \"%s\": %s\n",
                 options.recordAudioPath.c_str(), error.c_str());
  }
  return recorder;
}

void Game::Impl::OpenStores() {
  std::string dir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) LogWarning("cannot make the data folder \"" + dir + "\": " + ec.message());
  platform.dataDir = dir;
  replay.BeginRecording(
      options, dir,
      platform.display ? platform.display->supportedResolutions() : std::vector<Resolution>{});
  if (sdlInput) sdlInput->SetMappingFolder(dir);
  preferences = std::make_unique<PreferenceStore>(dir);
  saveFiles = std::make_unique<SaveFileLibrary>(dir);
  games = std::make_unique<LocalGamesService>(dir);
  games->SetTrace(&trace);
  if (options.flakyGamesSeed) {
    remoteGames = std::make_unique<LocalGamesService>(dir, "games-remote.json");
    flakyGames = std::make_unique<FlakyGamesService>(*options.flakyGamesSeed, *remoteGames);
    games->SetRemote(flakyGames.get(), [this] { return scene.time().realtimeSinceStartup(); });
  }
  platform.preferences = preferences.get();
  platform.saveFiles = saveFiles.get();
  platform.games = games.get();
  SaveManager::UseStores(preferences.get(), saveFiles.get());
  scene.AddFrameStartHook([this] { games->Pump(); });
}

void Game::Impl::StartUpWithoutMenus() {
  // The menu screen loads, counts the start and saves when it starts; a scene built without it
  // (a stripped-down build of the scene) still keeps the player's progress the same way.
  bool menus = false;
  scene.ForEachObject([&menus](Object& o) { menus = menus || o.Get<GUIManager>() != nullptr; });
  if (menus) return;
  SaveManager::LoadData();
  SaveManager::timesOpened += 1;
  SaveManager::SaveData();
}

std::vector<InputEvent> Game::Impl::Events() {
  std::vector<InputEvent> events;
  if (sdlInput) events = sdlInput->Poll(window->window());
  if (replay.playing()) return events;
  double now = scene.time().realtimeSinceStartup() + scene.time().unscaledDeltaTime();
  for (InputEvent& e : script.EventsDue(now, scene)) events.push_back(std::move(e));
  if (attract) {
    events = attract->Filter(std::move(events), scene);
    if (attract->running()) replay.DemoRan();
  }
  if (bot)
    for (InputEvent& e : bot->Events(scene)) events.push_back(std::move(e));
  return events;
}

bool Game::Impl::RunIsOver(long framesDone) const {
  if (options.frames && framesDone >= *options.frames) return true;
  if (replay.finished()) return true;
  if (options.seconds) {
    double elapsed = scene.time().realtimeSinceStartup() + scene.time().unscaledDeltaTime();
    if (elapsed >= *options.seconds - 1e-9) return true;
  }
  if (script.quitRequested()) return true;
  if (stopSignal != 0) return true;
  if (sdlInput && sdlInput->quitRequested()) return true;
  return platform.display->quitRequested();
}

void Game::Impl::Loop() {
  using Clock = std::chrono::steady_clock;
  FrameLimiter limiter;
  Clock::time_point last = Clock::now();
  long frames = 0;
  float frameTime = 0.0f;
  while (true) {
    std::vector<InputEvent> events = Events();
    Clock::time_point now = Clock::now();
    frameTime = frames == 0 ? 0.0f : std::chrono::duration<float>(now - last).count();
    last = now;
    replay.BeforeFrame(frameTime, events, scene);
    scene.Tick(frameTime, events);
    if (AfterFrame(events)) {
      last = Clock::now();
      limiter.Reset();
    }
    // The recorder mixes only when told, so a recording follows the game's clock exactly.
    audio->Advance(scene.time().unscaledDeltaTime());
    // Each frame's lines reach the file (a full disk shows at once, a killed run keeps them).
    trace.Flush();
    ++frames;
    if (window && replay.skipping()) {
      TakeDueScreenshots(false);
    } else if (window) {
      window->renderer().Render(scene);
      TakeDueScreenshots(false);
      window->renderer().Present();
      ReportFirstFramePresented();
      limiter.Wait(*window);
    } else {
      TakeDueScreenshots(false);
    }
    if (RunIsOver(frames)) break;
  }
  TakeDueScreenshots(true);
}

bool Game::Impl::SaveHeadlessPicture(const std::string& path, std::string* error) {
  if (!offscreen) {
    offscreen = Renderer::CreateOffscreen(scene.screenSize().x, scene.screenSize().y, error);
    if (!offscreen) return false;
  }
  offscreen->Render(scene);
  return SaveScreenshot(*offscreen, path, error);
}

void Game::Impl::TakeDueScreenshots(bool finalFrame) {
  // The picture at time T is the first frame that starts at or after T.
  double now = scene.time().realtimeSinceStartup();
  for (ScreenshotRequest& shot : options.screenshots) {
    if (shot.taken || (!finalFrame && shot.time > now + 1e-6)) continue;
    if (finalFrame && shot.time > now + scene.time().unscaledDeltaTime() + 1e-6) {
      std::fprintf(stderr,
                   "kelvane: --screenshot %g:%s: the run ended at %.3f s, before that time\n",
                   shot.time, shot.path.c_str(), now);
      shot.taken = true;
      status = 1;
      continue;
    }
    std::string error;
    bool saved = window ? SaveScreenshot(window->renderer(), shot.path, &error)
                        : SaveHeadlessPicture(shot.path, &error);
    shot.taken = true;
    if (!saved) {
      std::fprintf(stderr, "kelvane: --screenshot: cannot save \"%s\": %s\n", shot.path.c_str(),
                   error.c_str());
      status = 1;
    } else {
      trace.Event("screenshot", {{"path", shot.path}});
    }
  }
}

// True when the best round was shown: the game waited meanwhile, and its clock must not count it.
bool Game::Impl::AfterFrame(const std::vector<InputEvent>& events) {
  replay.AfterFrame(scene, events);
  if (!BestRoundRequest::Take()) return false;
  // Both the run and its replay note the request; only the run itself shows the best round.
  trace.Event("watch_best_round");
  if (replay.playing()) return false;
  const float gain = audio->listenerGain();
  audio->SetListenerGain(0.0f);
  const int status = WatchBestRound(options, platform.dataDir);
  audio->SetListenerGain(gain);
  if (status != 0)
    LogWarning("the best round could not be shown (status " + std::to_string(status) + ")");
  else
    LogInfo("watched the best round");
  return true;
}

void Game::Impl::Finish() {
  if (std::string error; !replay.Finish(&error)) {
    std::fprintf(stderr, "kelvane: --record: %s\n", error.c_str());
    status = 1;
  }
  for (const std::string& failure : script.failures()) {
    std::fprintf(stderr, "kelvane: %s\n", failure.c_str());
    status = 1;
  }
  if (!options.dumpStatePath.empty()) {
    nlohmann::json state = StateRegistry::DumpAll();
    state["t"] = scene.time().realtimeSinceStartup() + scene.time().unscaledDeltaTime();
    state["frame"] = scene.time().frameCount() + 1;
    state["VisibleText"] = VisibleTexts(scene);
    std::ofstream out(options.dumpStatePath);
    out << state.dump(2) << '\n';
    if (!out) {
      std::fprintf(stderr, "kelvane: --dump-state: cannot write \"%s\"\n",
                   options.dumpStatePath.c_str());
      status = 1;
    }
  }
  if (trace.Flush()) trace.Event("quit", {{"status", status}});
  trace.Flush();
  ReportTraceFailure();
}

void Game::Impl::ReportTraceFailure() {
  if (!trace.writeFailed()) return;
  std::fprintf(stderr, "kelvane: --trace: cannot write \"%s\": %s; the trace is incomplete\n",
               options.tracePath.c_str(), trace.writeError().c_str());
  status = 1;
}

}  // namespace kel::app
