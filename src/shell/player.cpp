#include "shell/player.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "controls/control_factory.h"
#include "core/ini_file.h"
#include "engine/variable_dump.h"
#include "media/media_library_check.h"
#include "media/media_service.h"
#include "platform/audio_output.h"
#include "platform/desktop_window.h"
#include "platform/error.h"
#include "platform/instance_lock.h"
#include "platform/text_encoding.h"
#include "shell/config_dialog.h"
#include "shell/headless_audio.h"
#include "shell/input_script.h"
#include "shell/instance_key.h"
#include "shell/runtime.h"
#include "shell/screenshot.h"
#include "shell/view.h"
#include "transitions/screen_wipe.h"

namespace novu {
namespace {

namespace fs = std::filesystem;

// Exit statuses. 1 covers both startup failures and a failed screenshot, variable dump or audio
// finish after a run. 2 is returned only when the input script cannot be read or parsed.
constexpr int kExitOk = 0;
constexpr int kExitStartupFailed = 1;
constexpr int kExitBadCommandLine = 2;

void Complain(const std::string& utf8) {
  std::fprintf(stderr, "novuplay: %s\n", utf8.c_str());
}

// How to go on when no window can be shown.
std::string NoDisplayAdvice() {
  // getenv gives null when DISPLAY is unset, which is printed as an empty value.
  const char* display = std::getenv("DISPLAY");
  return std::string("\nthere is no usable display (DISPLAY=") + (display ? display : "") +
         "); start the player from a desktop session, or play without a window: "
         "novuplay --headless [GAME_FOLDER]";
}

// The game folder is the first source made absolute and weakly canonical, or the raw argument when
// that yields an empty path. With no sources it is the program's folder. RunPlayer and FormCreate
// both call this, so the lock key and the game folder agree.
fs::path GameFolder(const CommandLine& cl, const fs::path& program_folder) {
  if (cl.sources.empty()) return program_folder;
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::absolute(cl.sources.front(), ec), ec);
  return folder.empty() ? fs::path(cl.sources.front()) : folder;
}

// Milliseconds since the clock's epoch are reduced to the time of day. For example, 3,725,042 ms
// of the day gives hour 1, minute 2, second 5 and millisecond 42.
uint32_t SeedFromClock() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  int64_t of_day = ms % (24LL * 60 * 60 * 1000);
  return ProcessRandom::SeedFromTimeOfDay(
      static_cast<int>(of_day / 3600000), static_cast<int>(of_day / 60000 % 60),
      static_cast<int>(of_day / 1000 % 60), static_cast<int>(of_day % 1000));
}

// An empty path gives an empty script and leaves `status` alone. A file that cannot be opened or
// fails to parse gives nullopt and sets `status` to 2. The whole file is read in binary before
// parsing.
std::optional<InputScript> LoadInputScript(const std::string& path, int& status) {
  if (path.empty()) return InputScript();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Complain("cannot read the input file " + path);
    status = kExitBadCommandLine;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    return InputScript::Parse(text.str());
  } catch (const std::invalid_argument& e) {
    Complain(e.what());
    status = kExitBadCommandLine;
    return std::nullopt;
  }
}

// Opens a report file for writing; false (with the reason said) when it cannot be.
bool OpenReportFile(std::ofstream& out, const std::string& path, const char* what) {
  // Truncating means an existing report from an earlier run is overwritten, not appended to.
  out.open(path, std::ios::binary | std::ios::trunc);
  if (out.is_open()) return true;
  Complain(std::string("cannot write the ") + what + " " + path + ": " + std::strerror(errno));
  return false;
}

// The headless clock: the time of the last tick on the virtual 15 ms clock.
class TickClock final : public platform::Clock {
 public:
  // Media time advances only when HeadlessLoop moves last_tick_time, and SleepMs returns at once,
  // so nothing waits on real time. The state must outlive this clock.
  explicit TickClock(const ProcessState& state) : state_(state) {}
  uint32_t NowMs() override { return state_.last_tick_time; }
  void SleepMs(uint32_t) override {}

 private:
  const ProcessState& state_;
};

// The interpreter's trace lines, to a file or standard output.
class TraceWriter {
 public:
  // False when the file cannot be written (the reason is said).
  bool Open(const std::string& target) {
    // An empty target or "-" leaves file_ closed, so Write sends lines to standard output.
    if (target.empty() || target == "-") return true;
    return OpenReportFile(file_, target, "trace file");
  }
  // Each line is handed on at once: a trace shows how far a run got while it waits for the
  // reader, and keeps its last lines when the run is stopped from outside.
  void Write(std::string_view cp932_line) {
    // Lines arrive in CP932 and are converted to UTF-8 before being written.
    const std::string line = platform::Cp932ToUtf8(cp932_line) + "\n";
    if (file_.is_open()) {
      file_ << line << std::flush;
    } else {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fflush(stdout);
    }
  }

 private:
  std::ofstream file_;
};

// `this` is passed to the project as its ProjectHost. runtime_ is declared before hooks_, so
// hooks_(runtime_) receives a constructed object. cl_ is a reference, so the CommandLine must
// outlive the Player.
class Player final : private ProjectHost {
 public:
  Player(const CommandLine& cl, fs::path program_file)
      : cl_(cl),
        program_file_(std::move(program_file)),
        program_folder_(program_file_.parent_path()),
        hooks_(runtime_) {}
  // The project goes first: its exit page may still trace and ask the view to close.
  ~Player() {
    // Members are destroyed in reverse declaration order, so view_ and trace_ go before runtime_.
    // Freeing the project here keeps them alive while its exit page runs. It also covers early
    // returns from Run, which never reach Shutdown.
    runtime_.state.terminate = true;
    runtime_.FreeProject();
  }

  int Run() {
    // status changes only if LoadInputScript fails, and then it holds 2.
    int status = kExitOk;
    auto input = LoadInputScript(cl_.input_file, status);
    if (!input) return status;
    input_ = std::move(*input);
    // Report files are opened before the first tick: a run whose reports cannot be written fails
    // at once rather than after it played.
    if (!cl_.trace_file.empty() && !trace_.Open(cl_.trace_file)) return kExitStartupFailed;
    if (!cl_.dump_vars_file.empty() &&
        !OpenReportFile(dump_vars_, cl_.dump_vars_file, "variable dump")) {
      return kExitStartupFailed;
    }

    // The message boxes are created first because the media library check and later startup errors
    // report through them.
    runtime_.messages = cl_.headless ? std::make_unique<platform::HeadlessMessageBoxes>()
                                     : platform::CreateDesktopMessageBoxes();
    if (!media::CheckMediaLibrary(*runtime_.messages, &media::MediaLibraryVersion))
      return kExitStartupFailed;

    if (!FormCreate()) return kExitStartupFailed;
    if (!Startup()) return kExitStartupFailed;
    Loop();
    // The frame as the last tick left it, before shutdown frees the screen.
    const bool shot = WriteScreenshot();
    Shutdown();
    // Each of the three results is computed before they are combined, so a failed screenshot does
    // not skip the dump or the audio finish. The dump comes after Shutdown so it sees the
    // variables as the exit page left them.
    const bool dumped = WriteVariableDump();
    const bool sound = FinishAudio();
    return shot && dumped && sound ? kExitOk : kExitStartupFailed;
  }

 private:
  // What the project asks of the main window.
  void SetTitle(const std::string& cp932) override { runtime_.window->SetTitle(cp932); }
  // This is true for any trace target, including "-" for standard output.
  bool WantsTrace() const override { return !cl_.trace_file.empty(); }
  void Trace(std::string_view line) override { trace_.Write(line); }
  void Notice(std::string_view utf8) override { Complain(std::string(utf8)); }
  // view_ exists from FormCreate on, before the project that calls this is created.
  void RequestClose() override { view_->RequestClose(); }

  bool FormCreate() {
    std::error_code ec;
    // Errors are ignored through `ec`, so a missing log is not a failure.
    fs::remove(program_folder_ / "novuplay.log", ec);
    // A seed given on the command line wins over the clock. Seeding happens before anything draws
    // from the generator.
    runtime_.state.random.Seed(cl_.seed ? *cl_.seed : SeedFromClock());
    // game.ini is read from the program's folder, not the game folder.
    runtime_.settings = GameIniSettings::FromIni(IniFile::Load(program_folder_ / "game.ini"));
    runtime_.clock = platform::CreateSystemClock();
    try {
      const platform::DesktopWindowOptions options{
          .require_display = true,
          .integer_scaling = cl_.integer_scaling || runtime_.settings.integer_scaling};
      runtime_.window =
          cl_.headless ? platform::CreateHeadlessWindow() : platform::CreateDesktopWindow(options);
    } catch (const NovuError& e) {
      Complain(e.Utf8Message() + NoDisplayAdvice());
      return false;
    }
    game_folder_ = GameFolder(cl_, program_folder_);
    runtime_.vars = std::make_unique<TParamCollection>();
    runtime_.files = std::make_unique<TVrFileManager>();
    try {
      // Bad sources throw NovuError, which ends startup with status 1.
      RegisterDataSources(*runtime_.files, cl_.sources, program_file_);
    } catch (const NovuError& e) {
      Complain(e.Utf8Message());
      return false;
    }
    // The view keeps references to the state, hooks, window and message boxes, so all of them must
    // already exist.
    view_ =
        std::make_unique<TFormView>(runtime_.state, hooks_, *runtime_.window, *runtime_.messages);
    return true;
  }

  // Only headless runs create headless_audio_, which HeadlessLoop uses every tick.
  // runtime_.media_clock is passed by reference and must outlive the media service.
  void CreateMedia() {
    media::MediaOptions options;
    options.delay_time = runtime_.settings.delay_time;
    options.notice = [](const std::string& utf8) { Complain(utf8); };
    options.sound_font = platform::Cp932ToUtf8(runtime_.settings.sound_font);
    if (cl_.headless) {
      runtime_.media_clock = std::make_unique<TickClock>(runtime_.state);
      options.pump = false;
      headless_audio_ = std::make_unique<HeadlessAudio>(cl_.audio_out_file);
    } else {
      runtime_.media_clock = platform::CreateSystemClock();
      options.output = platform::CreateSdlAudioOutput();
    }
    runtime_.media = std::make_unique<media::MediaService>(
        media::MakeGameMediaFiles(*runtime_.files), *runtime_.media_clock, std::move(options));
  }

  // The glyph cache over the installed fonts (and the game's own), the script texts message
  // windows read, the read marks and the history formats.
  void CreateTextServices() {
    runtime_.glyphs = std::make_unique<text::TFontPixelManager>(
        platform::MakeFreeTypeGlyphSource(game_folder_.string()));
    TVrFileManager& files = *runtime_.files;
    // Both lambdas capture the file manager by reference, so runtime_.files must outlive the
    // texts.
    runtime_.texts = std::make_unique<ScriptTexts>(
        [&files](std::string_view name) { return files.Exists(name); },
        [&files](std::string_view name) { return files.LoadFile(name); });
    runtime_.reads = std::make_unique<TNovuReadList>();
    runtime_.histories = std::make_unique<TNovuHistoryFormatManager>();
    runtime_.histories->SetTextSource(runtime_.texts.get(), runtime_.vars.get());
    // runtime_.images must already exist or the history manager gets null. Startup therefore
    // creates the images before calling this.
    runtime_.histories->SetPictureCache(runtime_.images.get());
  }

  bool Startup() {
    // Media comes first because the ImageEnvironment below takes runtime_.media.get().
    CreateMedia();
    // A name the file manager does not have yields nullopt without calling LoadFile.
    runtime_.images = std::make_unique<TFipoCollection>(
        [this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
          if (!runtime_.files->Exists(name)) return std::nullopt;
          return runtime_.files->LoadFile(name);
        });
    runtime_.images->SetWarningSink([](std::string_view cp932_line) {
      std::string line = platform::Cp932ToUtf8(cp932_line);
      // CR and LF become spaces, so each warning stays on one stderr line.
      std::replace_if(
          line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
      Complain("警告: " + line);
    });
    CreateTextServices();
    runtime_.http = std::make_unique<platform::HttpClient>();
    // The environment holds raw pointers into runtime_, so every service it names must be created
    // before this point.
    ImageEnvironment environment{
        runtime_.images.get(), &runtime_.state,          runtime_.vars.get(),
        runtime_.media.get(),  runtime_.glyphs.get(),    runtime_.texts.get(),
        runtime_.reads.get(),  runtime_.histories.get(), runtime_.text_entry.get()};
    environment.http = runtime_.http.get();
    runtime_.objects = std::make_unique<TNovuBaseList>(MakeControlFactory(environment));
    // Dither changes made through screen variables are forwarded to the image cache.
    runtime_.objects->screen_variables().SetDitherObserver(
        [this](bool on) { runtime_.images->SetDither(on); });
    runtime_.objects->SetProcessState(&runtime_.state);
    // Each time the lambda is invoked, it builds a fresh context from the image cache's current
    // code.
    runtime_.objects->SetTransitionMaker(transitions::MakeScreenTransitions([this] {
      transitions::WipeContext context;
      context.random = &runtime_.state.random;
      context.load_file = [this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
        if (!runtime_.files->Exists(name)) return std::nullopt;
        return runtime_.files->LoadFile(name);
      };
      context.image_code = runtime_.images->code();
      return context;
    }));
    runtime_.variable_host = std::make_unique<ScreenVariableHost>(*runtime_.objects, nullptr);
    runtime_.variable_host->set_state(&runtime_.state);
    runtime_.variable_host->set_histories(runtime_.histories.get());
    runtime_.variable_host->set_title(
        [this] { return runtime_.project ? runtime_.project->setting().title : std::string(); });
    runtime_.variable_host->set_full_screen([this](bool on) { view_->SetFullScreen(on); });
    runtime_.variable_host->set_sound_observer(
        [this](bool on) { runtime_.media->SetSoundEnabled(on); });
    runtime_.vars->SetHost(runtime_.variable_host.get());
    runtime_.desktop = cl_.headless ? std::make_unique<platform::HeadlessDesktopServices>()
                                    : platform::CreateDesktopServices();
    // Functions are installed before the project is created from the environment below.
    runtime_.InstallFunctions();
    ProjectEnvironment env{runtime_.state, *runtime_.files, *runtime_.messages, this};
    env.vars = runtime_.vars.get();
    env.tables = runtime_.tables.get();
    // argument_folder is set only when a source was given on the command line.
    if (!cl_.sources.empty()) env.argument_folder = game_folder_;
    env.program_folder = program_folder_;
    env.objects = runtime_.objects.get();
    env.images = runtime_.images.get();
    env.histories = runtime_.histories.get();
    env.reads = runtime_.reads.get();
    try {
      // Construction and connection errors are shown in a message box rather than on stderr.
      // Headless runs use the headless boxes for this.
      runtime_.project = std::make_unique<TProject>(std::move(env));
      runtime_.ConnectProject();
      // The status data gave the image cache its dither flag; @CGDither reads it from the list.
      runtime_.objects->screen_variables().SetDither(runtime_.images->dither());
    } catch (const NovuError& e) {
      runtime_.messages->Show("NovuPlayer", e.message(), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
      return false;
    }
    // The project can ask to terminate while being constructed. If it never started, the likely
    // missing project file is named. Otherwise startup just stops with status 1.
    if (runtime_.state.terminate) {
      if (!runtime_.project->started()) {
        Complain("no game could be started from " + game_folder_.string() +
                 " (is novu.npb there?)");
      }
      return false;
    }
    const TProjectSetting& setting = runtime_.project->setting();
    try {
      // Screens are sized from the project's windowed and full-screen dimensions.
      runtime_.CreateScreens(setting.screen_width, setting.screen_height, setting.fullscreen_width,
                             setting.fullscreen_height);
    } catch (const NovuError& e) {
      runtime_.messages->Show("NovuPlayer", e.message(), platform::MessageButtons::Ok,
                              platform::MessageIcon::Error);
      return false;
    }
    runtime_.window->SetPanelSize(setting.screen_width, setting.screen_height);
    view_->SetTitle(setting.title);
    view_->SetPauseWhenInactive(setting.pause_when_inactive);
    // The view is marked ready only after the panel size, title and pause setting are in place.
    view_->SetProjectReady(true);
    return true;
  }

  // events_ is cleared and reused each tick. Window events are polled first, then the input
  // script's events due at `tick` are taken into the same list. Every event is handled with the
  // same `now`.
  void DeliverInput(int64_t tick, uint32_t now) {
    events_.clear();
    runtime_.window->PollEvents(events_);
    input_.TakeDue(tick, events_);
    for (const auto& e : events_) view_->HandleEvent(e, now);
  }

  // With no limit, the loop runs until a close request. A limit of 0 runs no tick at all.
  bool TickLimitReached(int64_t ticks_run) const { return cl_.ticks && ticks_run >= *cl_.ticks; }

  // Ticks run back to back; each advances the game clock and the frame delta by exactly 15 ms.
  void HeadlessLoop() {
    int64_t ticks_run = 0;
    while (!view_->close_requested() && !TickLimitReached(ticks_run)) {
      ++ticks_run;
      // ticks_run is incremented first, so script ticks are numbered from 1. Input sees the time
      // from before this tick's 15 ms advance.
      DeliverInput(ticks_run, runtime_.state.last_tick_time);
      runtime_.state.game_clock += TLoopTimer::kTargetMs;
      runtime_.state.frame_delta = TLoopTimer::kTargetMs;
      runtime_.state.last_tick_time += TLoopTimer::kTargetMs;
      view_->Tick();
      headless_audio_->AfterTick(*runtime_.media, ticks_run);
    }
  }

  void RealTimeLoop() {
    platform::Clock& clock = *runtime_.clock;
    // The view holds a pointer to this local timer. It is cleared after the loop so the view never
    // keeps a pointer to a destroyed timer.
    TLoopTimer timer(runtime_.state, clock.NowMs());
    view_->SetTimer(&timer);
    int64_t ticks_run = 0;
    while (!view_->close_requested() && !TickLimitReached(ticks_run)) {
      // ticks_run + 1 is the number the next tick will have, matching the headless numbering.
      // Input keeps being delivered while paused.
      DeliverInput(ticks_run + 1, clock.NowMs());
      if (!view_->ticking()) {
        clock.SleepMs(10);  // paused while the window is inactive
        continue;
      }
      // After the timer's wait, Wake decides whether a tick is due. Only ticks that actually run
      // count toward the limit.
      clock.SleepMs(timer.wait_ms());
      if (timer.Wake(clock.NowMs())) {
        ++ticks_run;
        view_->Tick();
      }
    }
    view_->SetTimer(nullptr);
  }

  void Loop() {
    if (cl_.headless) {
      HeadlessLoop();
    } else {
      RealTimeLoop();
    }
  }

  bool WriteScreenshot() {
    // With no screenshot requested, or no object list to take one from, there is nothing to fail.
    if (cl_.screenshot_file.empty() || !runtime_.objects) return true;
    try {
      WriteScreenshotPng(runtime_.objects->ScreenSurface(), cl_.screenshot_file);
      return true;
    } catch (const NovuError& e) {
      Complain("cannot write the screenshot " + cl_.screenshot_file + ": " + e.Utf8Message());
      return false;
    }
  }

  void Shutdown() {
    runtime_.state.terminate = true;
    runtime_.FreeProject();  // runs the exit page and stores the status data
  }

  // Non-headless runs have no headless audio to finish.
  bool FinishAudio() {
    if (!headless_audio_) return true;
    std::string error;
    if (headless_audio_->Finish(error)) return true;
    Complain(error);
    return false;
  }

  bool WriteVariableDump() {
    // The dump runs only if Run opened the file. Without variables it writes an empty list.
    // Closing before checking the stream catches failures that happen when the buffer is flushed.
    if (!dump_vars_.is_open()) return true;
    const TParamCollection* vars = runtime_.vars.get();
    dump_vars_ << (vars ? DumpVariablesJson(*vars) : std::string("{\"variables\":[]}\n"));
    dump_vars_.close();
    if (dump_vars_) return true;
    Complain("cannot write the variable dump " + cl_.dump_vars_file + ": " + std::strerror(errno));
    return false;
  }

  const CommandLine& cl_;
  fs::path program_file_;
  fs::path program_folder_;
  fs::path game_folder_;
  Runtime runtime_;
  RuntimeHooks hooks_;
  std::unique_ptr<TFormView> view_;
  TraceWriter trace_;
  std::ofstream dump_vars_;
  std::unique_ptr<HeadlessAudio> headless_audio_;
  InputScript input_;
  // This is a reusable buffer for DeliverInput, so events are not reallocated every tick.
  std::vector<platform::InputEvent> events_;
};

}  // namespace

// The folder path is converted to CP932 before building the lock key. The lock is held until this
// function returns, so the config dialog also runs under it. Only one player or dialog can run per
// game folder.
int RunPlayer(const CommandLine& cl, const fs::path& program_file) {
  fs::path program_folder = program_file.parent_path();
  std::string folder = platform::Utf8ToCp932(GameFolder(cl, program_folder).string());
  auto lock = platform::InstanceLock::TryAcquire(InstanceKey(folder));
  if (!lock) {
    Complain("another player is already running for this game folder");
    return kExitStartupFailed;
  }
  if (cl.show_config) {
    int status = kExitOk;
    auto input = LoadInputScript(cl.input_file, status);
    if (!input) return status;
    return RunConfigDialog(cl, program_folder, std::move(*input));
  }
  Player player(cl, program_file);
  return player.Run();
}

}  // namespace novu
