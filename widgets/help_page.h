#pragma once
// The help pages beside the program (its "Help" folder), opened by the
// desktop's program for web pages. Every Help button and F1 come here.

#include <string>

namespace vellumite {

// The full path of a page of the help ("index.html", "main-window-other.html").
std::string HelpPagePath(const std::string& page = "index.html");

// Opens the page; when the desktop has no program to hand it to, a warning
// says so and names the file, so the user can open it by hand (false then).
// When the program it chose fails at once, the warning comes as it does.
bool OpenHelpPage(const std::string& page = "index.html");

}  // namespace vellumite
