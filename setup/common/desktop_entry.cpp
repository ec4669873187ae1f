#include "setup/common/desktop_entry.h"

namespace vellumite::setup {

namespace {

// A string value may not hold a line break; a path with one is refused where
// the layout is made, so here it only must not break the file.
std::string StringValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

}  // namespace

std::string ExecArgument(std::string_view path) {
  bool plain = true;
  for (char c : path) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '-' || c == '_' || c == '+' || c == ',' || c == ':' ||
                      static_cast<unsigned char>(c) >= 0x80;
    if (!safe) plain = false;
  }
  std::string argument;
  if (plain) {
    argument = path;
  } else {
    argument = "\"";
    for (char c : path) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  // A literal percent sign is doubled, as field codes start with one.
  std::string escaped;
  for (char c : argument) {
    escaped += c;
    if (c == '%') escaped += '%';
  }
  return StringValue(escaped);
}

std::string DesktopEntryText(const std::string& programDir, const std::string& icon) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Vellumite\n"
         "GenericName=Mail Client\n"
         "Comment=Write and send letters full of mathematics\n"
         "Exec=" +
         ExecArgument(programDir + "Vellumite") +
         "\n"
         "Path=" +
         StringValue(programDir) +
         "\n"
         "Icon=" +
         StringValue(icon.empty() ? programDir + "vellumite.png" : icon) +
         "\n"
         "Terminal=false\n"
         "Categories=Network;Email;\n";
}

}  // namespace vellumite::setup
