/*
 * Turns the settings record into 16-bit units and back, and moves those units to and from disk.
 * BuildSettingsUnits and ReadSettingsUnits must visit the fields in the same order, because
 * nothing in the file names them. LoadSettingsFile records the path that SaveSettingsFile later
 * writes to, so loading comes first unless the caller sets the path itself.
 */
#include "shell/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "store/safe_write.h"
#include "store/stored_file.h"
#include "text/errors.h"
#include "text/file_descriptor.h"

namespace vellumite {

namespace {

bool PathPresent(const std::string& path) {
  struct stat status {};
  // lstat does not follow links, so a dangling symbolic link counts as present.
  if (::lstat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  // Anything else (no permission to look) is not a first run.
  return true;
}

void PutLow16(UnitWriter& writer, int value) { writer.Unit(static_cast<char16_t>(value & 0xFFFF)); }

}  // namespace

std::u16string BuildSettingsUnits(const Settings& s) {
  // 39 is 4 header units, 4 window values, 22 reserved units, 4 column widths and 5 text
  // terminators; "main" brings the default to 43.
  UnitWriter writer(39 + s.firstVisibleFolder.size() + s.selectedFolder.size() + s.topMessage.size() +
                    s.selectedMessage.size() + s.accountName.size());
  writer.Header();
  PutLow16(writer, s.left);
  PutLow16(writer, s.top);
  PutLow16(writer, s.width);
  PutLow16(writer, s.height);
  writer.Raw(std::u16string_view(s.reserved.data(), s.reserved.size()));
  writer.Unit(s.reserved1);
  writer.Unit(s.reserved2);
  for (const int width : s.columnWidths) PutLow16(writer, width);
  writer.Text(s.firstVisibleFolder);
  writer.Text(s.selectedFolder);
  writer.Text(s.topMessage);
  writer.Text(s.selectedMessage);
  writer.Text(s.accountName);
  return writer.Take();
}

void ReadSettingsUnits(std::u16string_view units, const std::string& path, Settings& s) {
  if (units.size() < kHeaderUnits) RaiseFileError(kErrorFileFormat, path);
  // Raised before any field is assigned, so a refused file leaves the record unchanged.
  CheckHeader(units, path);
  size_t at = kHeaderUnits;
  auto unit = [&](auto& field) {
    if (at < units.size()) field = units[at++];
  };
  unit(s.left);
  unit(s.top);
  unit(s.width);
  unit(s.height);
  for (char16_t& value : s.reserved) unit(value);
  unit(s.reserved1);
  unit(s.reserved2);
  for (int& width : s.columnWidths) unit(width);
  for (std::u16string* text :
       {&s.firstVisibleFolder, &s.selectedFolder, &s.topMessage, &s.selectedMessage, &s.accountName}) {
    if (at >= units.size()) break;
    // Without a terminator find gives npos, which min turns into the end of the units; the next
    // pass then stops.
    const size_t end = std::min(units.find(u'\0', at), units.size());
    *text = std::u16string(units.substr(at, end - at));
    at = end + 1;
  }
}

std::u16string DefaultSettingsUnits() { return BuildSettingsUnits(Settings{}); }

bool SettingsFileMissing(const std::string& path) {
  return !PathPresent(path) && !PathPresent(TemporaryName(path)) && !PathPresent(BackupName(path));
}

void WriteDefaultSettingsFile(const std::string& path) {
  const std::u16string units = DefaultSettingsUnits();
  std::string bytes;
  for (const char16_t u : units) {
    // Low byte first whatever the host's byte order: 640 (0x0280) becomes 80 02.
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  // O_EXCL makes the open fail if the name exists, so settings already there are never truncated.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) RaiseFileError(kErrorFileOpen, path);
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    ::close(fd);
    RaiseFileError(kErrorFileWrite, path);
  }
  if (::close(fd) != 0) RaiseFileError(kErrorFileWrite, path);
}

void LoadSettingsFile(const std::string& path, Settings& settings) {
  const std::u16string units = ReadStoredFile(path);
  ReadSettingsUnits(units, path, settings);
  settings.path = path;
}

bool SaveSettingsFile(const Settings& settings) {
  return SafeWrite(settings.path, BuildSettingsUnits(settings));
}

Placement PlacementCheck(int left, int top, int width, int height, int screenWidth, int screenHeight) {
  Placement p{left, top};
  // A left of -8 is saved as 65528; on a screen 1920 wide that is at least 1918, so it becomes 10.
  if (left >= screenWidth - 2 || left + width < 0) p.left = 10;
  if (top >= screenHeight - 2 || top + height < 0) p.top = 10;
  return p;
}

}  // namespace vellumite
