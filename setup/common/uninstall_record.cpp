#include "setup/common/uninstall_record.h"

#include "text/errors.h"
#include "text/file_bytes.h"

namespace vellumite::setup {

namespace {
constexpr size_t kMaxRecordBytes = 16384;
}

std::string RecordText(const UninstallRecord& record) {
  return "DisplayName=" + record.displayName + "\nUninstallString=" + record.uninstallString +
         "\nPath=" + record.path + "\n";
}

std::optional<UninstallRecord> ParseRecord(std::string_view text) {
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  UninstallRecord record;
  bool hasPath = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (key == "DisplayName")
      record.displayName = value;
    else if (key == "UninstallString")
      record.uninstallString = value;
    else if (key == "Path" && !hasPath) {
      record.path = value;
      hasPath = true;
    }
  }
  if (!hasPath) return std::nullopt;
  return record;
}

std::optional<UninstallRecord> ReadRecord(const std::string& file) {
  try {
    return ParseRecord(ReadFileBytes(file, kMaxRecordBytes));
  } catch (const SException&) {
    return std::nullopt;
  }
}

}  // namespace vellumite::setup
