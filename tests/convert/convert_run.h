#pragma once
// Runs vellumite-convert as a child process, in a fresh directory per test.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vellumite {

class ConvertRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("vellumite-convert-hostile-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string ReadText(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in the test's directory, the log of the tool's errors left out.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.path().filename() != "stderr.log") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Starts the tool (no shell), with its address space limited to
  // `addressSpace` bytes when given, standard error to stderr.log; answers
  // its process id (-1 when it could not be started).
  pid_t Start(std::vector<std::string> args, std::optional<rlim_t> addressSpace = std::nullopt) const {
    const std::string tool = std::string(VELLUMITE_RUNTIME_DIR) + "vellumite-convert";
    args.insert(args.begin(), tool);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string errorPath = Path("stderr.log");
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
      if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(127);
      if (addressSpace) {
        const rlimit limit{*addressSpace, *addressSpace};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
      }
      ::execv(tool.c_str(), argv.data());
      ::_exit(127);
    }
    return pid;
  }

  // Waits for a started tool; answers its exit status (-1 when it did not
  // exit, `signal` then tells by which signal). Standard error goes to
  // `error`.
  int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    error = ReadText(Path("stderr.log"));
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts the tool and waits for it.
  int Run(std::vector<std::string> args, std::optional<rlim_t> addressSpace = std::nullopt) {
    const pid_t pid = Start(std::move(args), addressSpace);
    return pid < 0 ? -1 : Wait(pid);
  }

  std::filesystem::path dir;
  std::string error;
  int signal = 0;
};

}  // namespace vellumite
