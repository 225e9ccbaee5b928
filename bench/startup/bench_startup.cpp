// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// How fast the game comes up and how little it holds, against the least a Qt
// program can do: bare_window, built beside it, which shows the same 220 x 300
// title picture in one window.
//
//   bench_startup [RUNS]
//
// Starts an X server of its own (Xvfb) and, RUNS times in turn (8 by default),
// the bare window and the real game in a fresh application folder with a tiny
// story: a scene, a character, a sound, a message, a second sound, a second
// message. A private sound server (pulseaudio with a null sink, in a folder of
// its own) plays the sounds, when pulseaudio is installed. The figures are
// medians over the runs:
//
//   title          start of the process to the title picture on the screen
//   first message  the click on the new-game option to the first message on the
//                  screen, with the first sound (and the sound player's
//                  opening) on the way
//   rss            resident memory at the title and at the first message, each
//                  read once the program has been idle for a while
//   idle cpu       processor time while the program waits for a click
//   E -> server    the first sound statement to the first samples handed to the
//                  sound server, in the game (RUNS more runs with first_write
//                  preloaded, which notes both), and PlaySound to the first
//                  samples for a process's first sound and later ones without a
//                  window (sound_latency, run RUNS times)
//
// "On the screen" means: the watched part of the screen holds exactly what it
// holds once the program has settled, taken from an unmeasured first run. The
// server is polled every 0.2 ms; a poll costs the server about as long.

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int ScreenWidth = 1600;
constexpr int ScreenHeight = 1200;

struct Rect
{
    int x, y, w, h;
};

// Both programs centre their window on the screen. The middle of the title
// picture is what both show; the frames and edges are left out.
constexpr Rect TitleArea{ScreenWidth / 2 - 100, ScreenHeight / 2 - 140, 200, 280};
// The title screen: a 221 x 301 client area inside a 3-pixel frame, centred.
constexpr int TitleClientX = (ScreenWidth - 227) / 2 + 3;
constexpr int TitleClientY = (ScreenHeight - 307) / 2 + 3;
// The new-game option, 81 x 17 at (80, 168) of the client area.
constexpr int NewGameX = TitleClientX + 80 + 40;
constexpr int NewGameY = TitleClientY + 168 + 8;
// The game window, 604 x 449, centred; its message label at (8, 328), 585 x 113.
constexpr int GameX = (ScreenWidth - 604) / 2;
constexpr int GameY = (ScreenHeight - 449) / 2;
constexpr Rect MessageArea{GameX + 10, GameY + 330, 580, 108};
// A click on the stage asks for the next message.
constexpr int StageX = GameX + 300;
constexpr int StageY = GameY + 160;

[[noreturn]] void die(const std::string &message)
{
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// ---- processes -------------------------------------------------------------

struct Child
{
    pid_t pid = -1;
    Clock::time_point started;
};

Child spawn(const std::string &program, const std::vector<std::string> &args,
            const std::vector<std::string> &extraEnv)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        const std::string name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(extraEnv.begin(), extraEnv.end(), [&](const auto &x) {
            return x.compare(0, name.size() + 1, name + "=") == 0;
        });
        // The programs run as a player starts them: no test or logging settings.
        if (!replaced && name.rfind("QT_", 0) != 0)
            env.push_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    child.started = Clock::now();
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        die("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

void stop(Child &child)
{
    if (child.pid <= 0)
        return;
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
    child.pid = -1;
}

bool alive(const Child &child)
{
    return waitpid(child.pid, nullptr, WNOHANG) == 0;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

double rssMiB(pid_t pid)
{
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// With RUFUNARI_BENCH_MAPS=DIR, each run's memory map (smaps) at the title and
// at the first message is kept in DIR, for finding where the memory goes.
void keepMemoryMap(pid_t pid, const char *when)
{
    static int count = 0;
    const char *dir = std::getenv("RUFUNARI_BENCH_MAPS");
    if (!dir || !*dir)
        return;
    std::ofstream(std::string(dir) + "/" + std::to_string(++count) + "-" + when + ".smaps")
        << readFile("/proc/" + std::to_string(pid) + "/smaps");
}

// Processor time of every thread of the process, in nanoseconds.
double cpuNs(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    double total = 0;
    std::error_code ec;
    for (const auto &task : fs::directory_iterator(tasks, ec))
        total += std::strtod(readFile(task.path().string() + "/schedstat").c_str(), nullptr);
    return total;
}

// Share of one processor the process uses over `span`.
double idleCpuPercent(pid_t pid, Clock::duration span)
{
    const double before = cpuNs(pid);
    const Clock::time_point from = Clock::now();
    std::this_thread::sleep_for(span);
    const double used = cpuNs(pid) - before;
    return 100.0 * used /
           double(
               std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - from).count());
}

bool hasLoaded(pid_t pid, const std::string &library)
{
    return readFile("/proc/" + std::to_string(pid) + "/maps").find(library) != std::string::npos;
}

// ---- the X server ----------------------------------------------------------

struct Display
{
    Child server;
    std::string name;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;

    void start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            die("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const std::string screen =
            std::to_string(ScreenWidth) + "x" + std::to_string(ScreenHeight) + "x24";
        const char *argv[] = {"Xvfb",         "-displayfd", fd.c_str(),  "-screen", "0",
                              screen.c_str(), "-br",        "-nolisten", "tcp",     nullptr};
        if (posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, const_cast<char **>(argv),
                         environ) != 0)
            die("cannot start Xvfb (scripts/install-deps --bench installs it)");
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
        close(fds[0]);
        if (n <= 0)
            die("Xvfb did not report its display");
        name = std::string(":").append(std::to_string(std::atoi(buffer)));
        // Ready once it has named its display; a busy machine may still need a
        // moment before it takes a connection.
        for (int attempt = 0;; ++attempt) {
            connection = xcb_connect(name.c_str(), nullptr);
            if (!xcb_connection_has_error(connection))
                break;
            xcb_disconnect(connection);
            connection = nullptr;
            if (attempt == 50)
                die("cannot connect to Xvfb at " + name);
            std::this_thread::sleep_for(100ms);
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    ~Display()
    {
        if (connection)
            xcb_disconnect(connection);
        stop(server);
    }

    std::vector<uint8_t> grab(const Rect &r)
    {
        xcb_get_image_cookie_t cookie =
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(r.x), int16_t(r.y),
                          uint16_t(r.w), uint16_t(r.h), ~0u);
        xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, nullptr);
        if (!reply)
            die("cannot read the screen");
        const uint8_t *data = xcb_get_image_data(reply);
        std::vector<uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
        std::free(reply);
        return pixels;
    }

    // The moment `area` first holds `reference`, or nothing within the time.
    std::optional<Clock::time_point> waitFor(const Rect &area,
                                             const std::vector<uint8_t> &reference,
                                             const Child &child, Clock::duration limit = 20s)
    {
        const Clock::time_point until = Clock::now() + limit;
        while (Clock::now() < until) {
            if (grab(area) == reference)
                return Clock::now();
            if (!alive(child))
                return std::nullopt;
            std::this_thread::sleep_for(200us);
        }
        return std::nullopt;
    }

    void pointTo(int x, int y)
    {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, int16_t(x),
                            int16_t(y), 0);
        xcb_flush(connection);
    }

    void click()
    {
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection);
    }

    // A player's click at (x, y): the pointer comes there first and rests for
    // `hover` before the button goes down. The moment of the click.
    Clock::time_point clickAt(int x, int y, Clock::duration hover)
    {
        pointTo(x, y);
        std::this_thread::sleep_for(hover);
        const Clock::time_point at = Clock::now();
        click();
        return at;
    }
};

bool allOneColour(const std::vector<uint8_t> &pixels)
{
    for (size_t i = 4; i + 3 < pixels.size(); i += 4)
        if (std::memcmp(&pixels[i], &pixels[0], 3) != 0)
            return false;
    return true;
}

// ---- the sound server ------------------------------------------------------

// pulseaudio with a null sink and nothing else, in a folder of its own, so the
// game plays its sounds as on a desktop and nothing is heard.
struct SoundServer
{
    Child daemon;
    std::string socket;

    // Empty when it runs; otherwise why not.
    std::string start(const fs::path &folder)
    {
        fs::create_directories(folder / "runtime");
        fs::create_directories(folder / "home");
        fs::permissions(folder / "runtime", fs::perms::owner_all);
        socket = (folder / "runtime" / "native").string();
        const fs::path script = folder / "server.pa";
        std::ofstream(script) << "load-module module-null-sink sink_name=bench\n"
                                 "load-module module-native-protocol-unix auth-anonymous=1 socket="
                              << socket << "\nset-default-sink bench\n";
        const std::string program = "/usr/bin/pulseaudio";
        if (access(program.c_str(), X_OK) != 0)
            return "no pulseaudio (scripts/install-deps --bench installs it)";
        daemon = spawn(program,
                       {"-n", "-F", script.string(), "--daemonize=no", "--exit-idle-time=-1",
                        "--use-pid-file=no"},
                       {"HOME=" + (folder / "home").string(),
                        "XDG_RUNTIME_DIR=" + (folder / "runtime").string(),
                        "DISPLAY=", "DBUS_SESSION_BUS_ADDRESS="});
        for (int i = 0; i < 100 && !fs::exists(socket); ++i) {
            if (!alive(daemon))
                return "pulseaudio ended at start";
            std::this_thread::sleep_for(50ms);
        }
        if (!fs::exists(socket)) {
            stop(daemon);
            return "pulseaudio made no socket";
        }
        return {};
    }

    bool running() const { return daemon.pid > 0; }
    std::string address() const { return "unix:" + socket; }

    void shutDown()
    {
        if (daemon.pid > 0) {
            kill(daemon.pid, SIGTERM);
            waitpid(daemon.pid, nullptr, 0);
            daemon.pid = -1;
        }
    }
    ~SoundServer() { shutDown(); }
};

// sound_latency's lines: "first MS", "same MS", "other MS", "... none".
struct Latency
{
    std::vector<double> first, same, other;
    int lost = 0;
};

void runLatency(const std::string &program, const SoundServer &server, Latency &into)
{
    int fds[2];
    if (pipe(fds) != 0)
        die("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> env{"PULSE_SERVER=" + server.address(), "QT_QPA_PLATFORM=offscreen",
                                 "PATH=/usr/bin:/bin"};
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string arg0 = program;
    char *argv[] = {arg0.data(), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        die("cannot start " + program);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    std::istringstream lines(out);
    std::string kind, value;
    while (lines >> kind >> value) {
        if (value == "none") {
            ++into.lost;
            continue;
        }
        const double ms = std::strtod(value.c_str(), nullptr);
        (kind == "first" ? into.first : kind == "same" ? into.same : into.other).push_back(ms);
    }
}

// ---- the programs ----------------------------------------------------------

// A fresh copy of the game with a story of its own, so nothing of an earlier run
// (the store above all) changes what a run measures.
struct GameFolder
{
    fs::path root;

    GameFolder(const fs::path &base, const std::string &game, const std::string &shipped)
    {
        root = base / "app";
        fs::create_directories(root / "ibent");
        fs::create_directories(root / "img");
        fs::create_directories(root / "snd");
        fs::copy_file(game, root / "rufunari");
        fs::copy_file(SOUND_MODULE, root / fs::path(SOUND_MODULE).filename());
        for (const char *picture : {"scene01", "ruf01"})
            fs::copy_file(fs::path(shipped) / "img" / picture, root / "img" / picture);
        for (const char *sound : {"chime.wav", "door.wav"})
            fs::copy_file(fs::path(shipped) / "snd" / sound, root / "snd" / sound);
        // Sprite set, scene, character, a short sound (door.wav, 0.9 s, over
        // before resident memory and idle cpu are read), a message, a longer
        // sound, a second message.
        std::ofstream story(root / "ibent" / "01", std::ios::binary);
        story << "J101000000000000000000000000000000000000000000000000000000000\r\n"
                 "A01\r\n"
                 "B1011\r\n"
                 "Edoor.wav\r\n"
                 "H01bench: the first message\r\n"
                 "Echime.wav\r\n"
                 "H01bench: the second message\r\n";
    }
    std::string executable() const { return (root / "rufunari").string(); }
};

struct Figures
{
    double title = 0;   // ms from start
    double message = 0; // ms from the click
    double sound = 0;   // ms from the next click, through the first sound, to the next message
    double firstSamples = -1; // ms from the first E to its first samples at the server (timed runs)
    double clickToE = -1;     // ms from the click to the first E (timed runs)
    double rssTitle = 0;
    double rssMessage = 0;
    double cpuTitle = 0;
    double cpuMessage = 0;
    bool audioAtMessage = false;
    bool audioAfterSound = false;
    bool alsaAfterSound = false;
};

struct Bench
{
    Display display;
    SoundServer server;
    std::string bareExe;
    std::string gameExe;
    std::string shipped;
    fs::path temp;
    int runNumber = 0;

    std::vector<uint8_t> bareReference;
    std::vector<uint8_t> titleReference;
    std::vector<uint8_t> messageReference;
    std::vector<uint8_t> secondReference;

    std::vector<std::string> environment(const fs::path &home) const
    {
        fs::create_directories(home / "config");
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
        std::vector<std::string> env{"DISPLAY=" + display.name, "QT_QPA_PLATFORM=xcb",
                                     "XDG_CONFIG_HOME=" + (home / "config").string(),
                                     "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
        if (server.running())
            env.push_back("PULSE_SERVER=" + server.address());
        return env;
    }

    fs::path freshHome()
    {
        const fs::path home = temp / ("run" + std::to_string(++runNumber));
        fs::create_directories(home);
        return home;
    }

    // Waits until nothing changes any more: the picture a program settles on.
    std::vector<uint8_t> settled(const Rect &area, const Child &child, const char *what)
    {
        std::this_thread::sleep_for(1500ms);
        if (!alive(child))
            die(std::string(what) + ": the program ended");
        std::vector<uint8_t> pixels = display.grab(area);
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(250ms);
            std::vector<uint8_t> again = display.grab(area);
            if (again == pixels)
                break;
            pixels = std::move(again);
        }
        if (allOneColour(pixels))
            die(std::string(what) + ": nothing is shown where it belongs");
        return pixels;
    }

    void takeReferences()
    {
        {
            const fs::path home = freshHome();
            Child bare = spawn(bareExe, {}, environment(home));
            bareReference = settled(TitleArea, bare, "bare window");
            stop(bare);
        }
        const fs::path home = freshHome();
        GameFolder folder(home, gameExe, shipped);
        Child game = spawn(folder.executable(), {}, environment(home));
        titleReference = settled(TitleArea, game, "title screen");
        display.clickAt(NewGameX, NewGameY, 100ms);
        messageReference = settled(MessageArea, game, "first message");
        display.clickAt(StageX, StageY, 100ms);
        secondReference = settled(MessageArea, game, "second message");
        stop(game);
    }

    // The first picture of a window: the time from the start until it shows,
    // then the processor and memory the window takes while it waits for a click
    // (what it does meanwhile is its own).
    void titleFigures(Figures &f, const Child &child, const std::vector<uint8_t> &reference,
                      const char *map, const char *failure)
    {
        const auto drawn = display.waitFor(TitleArea, reference, child);
        if (!drawn)
            die(failure);
        f.title = ms(*drawn - child.started);
        std::this_thread::sleep_for(500ms);
        f.cpuTitle = idleCpuPercent(child.pid, 1s);
        f.rssTitle = rssMiB(child.pid);
        keepMemoryMap(child.pid, map);
    }

    Figures runBare()
    {
        const fs::path home = freshHome();
        Figures f;
        Child bare = spawn(bareExe, {}, environment(home));
        titleFigures(f, bare, bareReference, "bare", "the bare window did not show its picture");
        stop(bare);
        return f;
    }

    // With `timeSound`, the game runs with first_write preloaded, which notes
    // when the first samples reach the server; those runs give that figure
    // alone, as the preloaded library is not the game's own.
    Figures runGame(bool timeSound = false)
    {
        const fs::path home = freshHome();
        GameFolder folder(home, gameExe, shipped);
        Figures f;
        std::vector<std::string> env = environment(home);
        const fs::path firstWrite = home / "first_write";
        if (timeSound) {
            env.push_back(std::string("LD_PRELOAD=") + FIRST_WRITE);
            env.push_back("RUFUNARI_BENCH_FIRST_WRITE=" + firstWrite.string());
        }
        Child game = spawn(folder.executable(), {}, env);
        titleFigures(f, game, titleReference, "title", "the game did not show its title");
        // The hover (the hand cursor, the tool-tip timer) is over before the click.
        const Clock::time_point clicked = display.clickAt(NewGameX, NewGameY, 1s);
        const auto message = display.waitFor(MessageArea, messageReference, game);
        if (!message)
            die("the game did not show its first message");
        f.message = ms(*message - clicked);
        std::this_thread::sleep_for(500ms);
        if (timeSound) {
            std::istringstream noted(readFile(firstWrite.string()));
            std::optional<Clock::time_point> e, written;
            std::string what;
            long long ns;
            while (noted >> what >> ns)
                (what == "E" ? e : written) = Clock::time_point{std::chrono::nanoseconds(ns)};
            if (e)
                f.clickToE = ms(*e - clicked);
            if (e && written)
                f.firstSamples = ms(*written - *e);
            stop(game);
            return f;
        }
        f.cpuMessage = idleCpuPercent(game.pid, 1s);
        f.rssMessage = rssMiB(game.pid);
        keepMemoryMap(game.pid, "message");
        f.audioAtMessage = hasLoaded(game.pid, "libpulse");

        // On through the second sound statement to the second message.
        const Clock::time_point next = display.clickAt(StageX, StageY, 50ms);
        const auto second = display.waitFor(MessageArea, secondReference, game);
        if (!second)
            die("the game did not show its second message");
        f.sound = ms(*second - next);
        f.audioAfterSound = hasLoaded(game.pid, "libpulse");
        f.alsaAfterSound = hasLoaded(game.pid, "libasound");
        stop(game);
        return f;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    Bench bench;
    bench.bareExe = BARE_WINDOW;
    bench.gameExe = RUFUNARI_EXE;
    bench.shipped = RUFUNARI_APP;
    std::string pattern = (fs::temp_directory_path() / "bench_startup.XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        die("no temporary folder");
    bench.temp = pattern;

    bench.display.start();
    const std::string serverProblem = bench.server.start(bench.temp / "sound");
    if (!serverProblem.empty())
        std::printf("no sound server: %s; the game runs silent and E -> server is not "
                    "measured\n",
                    serverProblem.c_str());
    bench.takeReferences();

    std::vector<Figures> bare;
    std::vector<Figures> game;
    for (int i = 0; i < runs; ++i) {
        // In turn, so a busy moment of the machine falls on both alike.
        bare.push_back(bench.runBare());
        game.push_back(bench.runGame());
        const Figures &b = bare.back();
        const Figures &g = game.back();
        std::printf("run %d: bare window %.1f ms, %.1f MiB; game title %.1f ms, first message "
                    "%.1f ms after the click, %.1f / %.1f MiB, idle cpu %.2f / %.2f %%\n",
                    i + 1, b.title, b.rssTitle, g.title, g.message, g.rssTitle, g.rssMessage,
                    g.cpuTitle, g.cpuMessage);
        std::fflush(stdout);
    }
    // The first sound in play: click -> E -> the first samples at the server.
    std::vector<double> firstSamples;
    std::vector<double> clickToE;
    std::vector<double> timedMessage;
    if (bench.server.running()) {
        for (int i = 0; i < runs; ++i) {
            const Figures f = bench.runGame(true);
            timedMessage.push_back(f.message);
            if (f.firstSamples >= 0) {
                firstSamples.push_back(f.firstSamples);
                clickToE.push_back(f.clickToE);
            }
        }
    }
    Latency latency;
    if (bench.server.running()) {
        for (int i = 0; i < runs; ++i)
            runLatency(SOUND_LATENCY, bench.server, latency);
    }
    bench.server.shutDown();
    std::error_code ec;
    fs::remove_all(bench.temp, ec);

    auto pick = [](const std::vector<Figures> &all, double Figures::*field) {
        std::vector<double> values;
        for (const Figures &f : all)
            values.push_back(f.*field);
        return median(values);
    };
    const double bareTitle = pick(bare, &Figures::title);
    const double bareRss = pick(bare, &Figures::rssTitle);
    const double bareCpu = pick(bare, &Figures::cpuTitle);
    const double title = pick(game, &Figures::title);
    const double message = pick(game, &Figures::message);
    const double rssTitle = pick(game, &Figures::rssTitle);
    const double rssMessage = pick(game, &Figures::rssMessage);
    const double cpu = std::max(pick(game, &Figures::cpuTitle), pick(game, &Figures::cpuMessage));
    const double sound = pick(game, &Figures::sound);
    const bool audioEarly =
        std::any_of(game.begin(), game.end(), [](const Figures &f) { return f.audioAtMessage; });
    const bool audioLater =
        std::all_of(game.begin(), game.end(), [](const Figures &f) { return f.audioAfterSound; });

    const bool alsa =
        std::any_of(game.begin(), game.end(), [](const Figures &f) { return f.alsaAfterSound; });

    auto verdict = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("\nmedians of %d runs\n", runs);
    std::printf("bare window: picture drawn %.1f ms after start, %.1f MiB resident, idle cpu "
                "%.2f %%\n",
                bareTitle, bareRss, bareCpu);
    std::printf("start -> title drawn: %.1f ms, %.2fx bare window (goal 1.15x: %s)\n", title,
                title / bareTitle, verdict(title <= 1.15 * bareTitle));
    std::printf("title click -> first message drawn, a sound on the way: %.1f ms (goal 11 ms: "
                "%s)\n",
                message, verdict(message <= 11));
    std::printf("resident memory at the title: %.1f MiB\n", rssTitle);
    std::printf("resident memory at the first message, its sound played: %.1f MiB (goal 31.7 "
                "MiB: %s)\n",
                rssMessage, verdict(rssMessage <= 31.7));
    std::printf("idle cpu: %.2f %% (goal 0 %%: %s)\n", cpu, verdict(cpu < 0.05));
    std::printf("sound server library at the first message: %s; after the second sound: %s\n",
                audioEarly ? "loaded" : "not loaded", audioLater ? "loaded" : "not loaded");
    std::printf("ALSA library (the fallback where no server runs) after both sounds: %s\n",
                alsa ? "loaded" : "not loaded");
    std::printf("click -> a later sound -> next message drawn: %.1f ms\n", sound);
    if (!firstSamples.empty()) {
        const double first = median(firstSamples);
        std::printf("E -> first samples at the server, the game's first sound in play (%zu runs "
                    "of their own): %.2f ms (max %.2f; goal 20 ms: %s); E %.1f ms after the "
                    "click, the message drawn %.1f ms after it\n",
                    firstSamples.size(), first,
                    *std::max_element(firstSamples.begin(), firstSamples.end()),
                    verdict(first < 20), median(clickToE), median(timedMessage));
    } else if (bench.server.running()) {
        std::printf("E -> first samples, the game's first sound in play: none reached the "
                    "server\n");
    }
    if (!latency.first.empty()) {
        const double first = median(latency.first);
        const double same = median(latency.same);
        const double other = median(latency.other);
        std::printf(
            "E -> first samples handed to the sound server (%zu first sounds, %zu later):\n",
            latency.first.size(), latency.same.size() + latency.other.size());
        std::printf("  first sound, no window drawn after it (the opening waits as long as "
                    "it may): %.2f ms (max %.2f; goal 20 ms: %s)\n",
                    first, *std::max_element(latency.first.begin(), latency.first.end()),
                    verdict(first < 20));
        std::printf("  later sound, same format: %.2f ms (goal 5 ms: %s)\n", same,
                    verdict(same < 5));
        std::printf("  later sound, another format: %.2f ms (goal 5 ms: %s)\n", other,
                    verdict(other < 5));
        if (latency.lost)
            std::printf("  %d sounds reached no server\n", latency.lost);
    }
    std::printf("\ntitle: %.2fx bare window\n", title / bareTitle);
    std::printf("first message: %.2fx bare window\n", message / bareTitle);
    std::printf("rss at title: %.2fx bare window\n", rssTitle / bareRss);
    std::printf("rss at first message: %.2fx bare window\n", rssMessage / bareRss);
    std::printf("idle cpu: %.2f %% (bare window %.2f %%)\n", cpu, bareCpu);
    return 0;
}
