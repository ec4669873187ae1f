/*
 * Writes and reads the uninstall record as plain "key=value" lines. ReadRecord accepts what
 * RecordText produces, ignores unknown keys and lines without "=", and insists on a Path line.
 */
#include "setup/common/uninstall_record.h"

#include <fstream>
#include <sstream>

namespace vellumite::setup {

namespace {
constexpr std::streamsize kMaxRecordBytes = 16384;
}

std::string RecordText(const UninstallRecord& record) {
  return "DisplayName=" + record.displayName + "\nUninstallString=" + record.uninstallString +
         "\nPath=" + record.path + "\n";
}

std::optional<UninstallRecord> ReadRecord(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra byte tells a full record from an oversized one: 16384 bytes are accepted, 16385
  // refused.
  std::string text(kMaxRecordBytes + 1, '\0');
  in.read(text.data(), kMaxRecordBytes + 1);
  if (in.gcount() > kMaxRecordBytes) return std::nullopt;
  text.resize(static_cast<size_t>(in.gcount()));
  UninstallRecord record;
  bool hasPath = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splitting at the first "=" lets a value contain more of them: "Path=/a=b/" gives "/a=b/".
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    std::string value = line.substr(eq + 1);
    if (key == "DisplayName")
      record.displayName = value;
    else if (key == "UninstallString")
      record.uninstallString = value;
    else if (key == "Path" && !hasPath) {
      // The first Path line wins, while for the other two keys the last one does.
      record.path = value;
      hasPath = true;
    }
  }
  if (!hasPath) return std::nullopt;
  return record;
}

}  // namespace vellumite::setup
