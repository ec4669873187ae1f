#pragma once
// Running the real client for the end-to-end tests: a private Xvfb on a free
// display of :20 to :29, a fresh program directory holding a copy of the
// client and its language files, and xdotool to find windows and send keys.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/store/store_test_support.h"

extern char** environ;

namespace vellumite::e2e {

using namespace std::chrono_literals;

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::string& output = "/dev/null") {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envStrings;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& extra : extraEnv)
      replaced = replaced || entry.substr(0, entry.find('=') + 1) == extra.substr(0, extra.find('=') + 1);
    if (!replaced) envStrings.push_back(entry);
  }
  for (const std::string& extra : extraEnv) envStrings.push_back(extra);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status, or nothing when the process is still running after `wait`.
inline std::optional<int> WaitExit(pid_t pid, std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0 || std::chrono::steady_clock::now() > end) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every file below `dir` with its size, time and content.
inline std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    struct stat info {};
    ::lstat(entry.path().c_str(), &info);
    std::string state = std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec);
    if (entry.is_regular_file() && entry.path().filename() != "Vellumite")
      state += " " + ReadText(entry.path());
    files[entry.path().string()] = state;
  }
  return files;
}

// The process that holds an X server's lock file (its number, as the server
// writes it), or -1.
inline pid_t LockHolder(const std::string& lock) {
  std::ifstream in(lock);
  long pid = -1;
  in >> pid;
  return in ? static_cast<pid_t>(pid) : -1;
}

class XSession {
 public:
  XSession() : XSession(20, 29) {}
  // On a free display of :first to :last.
  XSession(int first, int last) {
    for (int n = first; n <= last && display_.empty(); ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (std::filesystem::exists(socket) || std::filesystem::exists(lock)) continue;
      const std::string display = ":" + std::to_string(n);
      xvfb_ = Spawn({"Xvfb", display, "-noreset", "-screen", "0", "1024x768x24"}, {});
      // The display is ours only once the server's lock names our server:
      // two sessions that found the same display free at once both start
      // one, and the later gives up a moment after the other's socket is
      // there.
      bool ours = false;
      for (int i = 0; i < 150 && !ours && !WaitExit(xvfb_, 0ms); ++i) {
        ours = std::filesystem::exists(socket) && LockHolder(lock) == xvfb_;
        if (!ours) std::this_thread::sleep_for(20ms);
      }
      if (ours) {
        display_ = display;
      } else {
        Stop(xvfb_);
      }
    }
    std::filesystem::create_directories(program_.Dir() + "lock");
    std::filesystem::permissions(program_.Dir() + "lock", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(Program());
    const std::string bin = VELLUMITE_RUNTIME_DIR;
    for (const char* name : {"Vellumite", "vellumite.lng", "errors.lng", "warnings.lng"})
      std::filesystem::copy_file(bin + name, Program(name));
  }
  ~XSession() {
    if (std::getenv("VELLUMITE_E2E_KEEP")) return;
    for (const pid_t pid : started_) Stop(pid);
    if (xvfb_ > 0) Stop(xvfb_);
  }
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ready() const { return !display_.empty(); }
  const std::string& Display() const { return display_; }
  // The program directory (with the data files of a first run, once started).
  std::string Program(const std::string& name = "") const { return program_.Dir() + "data/" + name; }
  std::string Scratch(const std::string& name) const { return program_.Dir() + name; }

  std::vector<std::string> Environment() const {
    return {"DISPLAY=" + display_, "XDG_RUNTIME_DIR=" + program_.Dir() + "lock", "QT_QPA_PLATFORM=xcb"};
  }

  // Starts openbox on the display and waits until it manages windows; false
  // when it did not come up.
  bool StartWindowManager() {
    const pid_t pid = Spawn({"openbox", "--sm-disable"}, Environment(), Scratch("openbox.log"));
    if (pid <= 0) return false;
    started_.push_back(pid);
    for (int i = 0; i < 100; ++i) {
      if (auto out = Run({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, 2000ms);
          out && out->find("window id") != std::string::npos)
        return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  pid_t StartClient(const std::string& log) {
    const pid_t pid = Spawn({Program("Vellumite")}, Environment(), Scratch(log));
    started_.push_back(pid);
    return pid;
  }

  // Runs a command to its end and answers what it printed, or nothing when
  // it failed or ran longer than `wait`.
  std::optional<std::string> Run(const std::vector<std::string>& args,
                                 std::chrono::milliseconds wait = 10000ms) {
    const std::string out = Scratch("command.out");
    const pid_t pid = Spawn(args, Environment(), out);
    const std::optional<int> status = WaitExit(pid, wait);
    if (!status) {
      Stop(pid);
      return std::nullopt;
    }
    if (*status != 0) return std::nullopt;
    return ReadText(out);
  }

  // The visible windows of the client (its X class), waiting until there are
  // at least `count`. (A search by process answers the root window while the
  // process has none.)
  std::vector<std::string> Windows(pid_t, size_t count, std::chrono::milliseconds wait = 15000ms) {
    const auto end = std::chrono::steady_clock::now() + wait;
    std::vector<std::string> ids;
    while (std::chrono::steady_clock::now() < end) {
      ids.clear();
      if (auto out = Run({"xdotool", "search", "--onlyvisible", "--class", "Vellumite"})) {
        size_t at = 0;
        while (at < out->size()) {
          const size_t nl = out->find('\n', at);
          const std::string line = out->substr(at, nl - at);
          if (!line.empty() && line != RootWindow()) ids.push_back(line);
          if (nl == std::string::npos) break;
          at = nl + 1;
        }
      }
      if (ids.size() >= count) return ids;
      std::this_thread::sleep_for(100ms);
    }
    return ids;
  }

  // Clicks New Letter in the main window `main` and answers the letter
  // window, activated and focused; empty when none came.
  std::string OpenNewLetter(pid_t client, const std::string& main) {
    // New Letter's client place is (152, 0, 90, 24) below the menu bar,
    // whose height depends on the font but stays under 30 pixels.
    if (!Run({"xdotool", "mousemove", "--window", main, "197", "34", "click", "1"})) return {};
    const std::vector<std::string> both = Windows(client, 2);
    if (both.size() != 2) return {};
    const std::string letter = both[0] == main ? both[1] : both[0];
    Run({"xdotool", "windowactivate", "--sync", letter}, 3000ms);
    Run({"xdotool", "windowfocus", "--sync", letter}, 3000ms);
    return letter;
  }

  // The root window's id, which a search may answer while the client starts.
  const std::string& RootWindow() {
    if (root_.empty()) {
      if (auto out = Run({"xwininfo", "-root", "-int"})) {
        const size_t at = out->find("Window id: ");
        if (at != std::string::npos) {
          const size_t start = at + 11;
          root_ = out->substr(start, out->find(' ', start) - start);
        }
      }
    }
    return root_;
  }

  static void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    if (!WaitExit(pid, 5000ms)) {
      ::kill(pid, SIGKILL);
      WaitExit(pid, 5000ms);
    }
  }

 private:
  test::TempDirectory program_;
  std::string display_;
  pid_t xvfb_ = -1;
  std::string root_;
  std::vector<pid_t> started_;
};

}  // namespace vellumite::e2e
