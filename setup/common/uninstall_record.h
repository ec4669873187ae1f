#pragma once
// The uninstall record: a small file beside the program folder that says what
// was installed and how to remove it, in lines "Name=value".

#include <optional>
#include <string>
#include <string_view>

namespace vellumite::setup {

struct UninstallRecord {
  std::string displayName;      // "Vellumite"
  std::string uninstallString;  // the uninstaller's path
  std::string path;             // the program folder, ends in "/"
};

std::string RecordText(const UninstallRecord& record);
// The record in `text`; nothing when it is longer than a record can be or
// has no "Path" line. Unknown lines are ignored; the first "Path" counts.
std::optional<UninstallRecord> ParseRecord(std::string_view text);
// The same from the file (a regular file only, read with a limit); nothing
// when it is missing or unreadable too.
std::optional<UninstallRecord> ReadRecord(const std::string& file);

}  // namespace vellumite::setup
