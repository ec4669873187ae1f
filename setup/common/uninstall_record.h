#pragma once
// The uninstall record: a small file beside the program folder that says what
// was installed and how to remove it, in lines "Name=value".

#include <optional>
#include <string>

namespace vellumite::setup {

struct UninstallRecord {
  std::string displayName;      // "Vellumite"
  std::string uninstallString;  // the uninstaller's path
  std::string path;             // the program folder, ends in "/"
};

std::string RecordText(const UninstallRecord& record);
// Reads the record; nothing when the file is missing, unreadable, longer than
// a record can be, or has no "Path" line. Unknown lines are ignored.
std::optional<UninstallRecord> ReadRecord(const std::string& file);

}  // namespace vellumite::setup
