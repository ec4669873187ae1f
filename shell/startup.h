#pragma once
// Start-up and shut-down of the client.

#include <functional>
#include <string>

namespace vellumite {

class MainWindow;

struct ClientOptions {
  // The directory of the language files; empty: the executable's directory.
  std::string programDirectory;
  // Where the single-instance lock lies; empty: the user's runtime directory.
  std::string lockDirectory;
  // Called once the main window has been painted for the first time (for
  // the start-up benchmark); nothing by default.
  std::function<void(MainWindow&)> afterFirstPaint;
};

// The whole life of the client: one copy per user (a second ends at once with
// 0), the services installed, the settings and the account loaded, the main
// window shown and the event loop run, then the shut-down. An error that
// reaches the loop is shown with its text and ends the client with 1 after
// the usual shut-down.
int RunClient(int argc, char** argv, const ClientOptions& options = {});

// The directory of the running executable, with its trailing "/".
std::string ExecutableDirectory();

// Where the client keeps setup.inf, the account and its store: the program
// directory when this user may write there, else "~/.local/share/Vellumite/"
// (the home folder from the user database), made when missing.
std::string ChooseDataDirectory(const std::string& programDirectory);

}  // namespace vellumite
