/*
 * Turns Settings into a run of 16-bit units and back, reads and writes the file holding it, and
 * corrects window positions and sizes to fit the screens. BuildSettingsUnits and ReadSettingsUnits
 * walk the fields in the same order, which is the file's layout, so a change to one needs the same
 * change in the other. LoadSettingsFile remembers the path that SaveSettingsFile later writes to.
 * The functions for a missing or damaged file look at the file's temporary and backup names as
 * well as its own.
 */
#include "shell/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/safe_write.h"
#include "store/stored_file.h"
#include "text/errors.h"
#include "text/plain_name.h"

namespace vellumite {

namespace {

// lstat does not follow links, so a symbolic link counts as present even when its target is gone.
bool PathPresent(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0) return true;
  if (errno == ENOENT || errno == ENOTDIR) return false;
  // Anything else (no permission to look) is not a first run.
  return true;
}

// Only the low 16 bits are kept: 65535 stays as it is, while -5 is written as 65531.
void PutLow16(UnitWriter& writer, int value) { writer.Unit(static_cast<char16_t>(value & 0xFFFF)); }

}  // namespace

std::u16string BuildSettingsUnits(const Settings& s) {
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
  CheckHeader(units, path);
  // Read into a copy: a damaged file changes nothing.
  Settings read = s;
  UnitReader reader(units, path);
  for (int* value : {&read.left, &read.top, &read.width, &read.height}) *value = reader.Unit();
  for (char16_t& value : read.reserved) value = reader.Unit();
  read.reserved1 = reader.Unit();
  read.reserved2 = reader.Unit();
  for (int& width : read.columnWidths) width = reader.Unit();
  for (std::u16string* text : {&read.firstVisibleFolder, &read.selectedFolder, &read.topMessage,
                               &read.selectedMessage, &read.accountName})
    *text = reader.Text();
  // The account name becomes the account file's name.
  if (!IsPlainName(read.accountName)) reader.Fail();
  // The caller's settings change only here, after every field has been read and the name checked.
  s = std::move(read);
}

std::u16string DefaultSettingsUnits() { return BuildSettingsUnits(Settings{}); }

bool SettingsFileMissing(const std::string& path) {
  // A copy that is a regular file without a settings header is what the
  // first run's own write left when it was cut short: it holds nothing, and
  // the first run's write replaces it.
  const auto copyCounts = [](const std::string& copy) {
    struct stat status {};
    if (::lstat(copy.c_str(), &status) != 0) return false;
    // Anything but a regular file counts at once, without its content being looked at.
    return !S_ISREG(status.st_mode) || HoldsStoredHeader(copy);
  };
  return !PathPresent(path) && !copyCounts(TemporaryName(path)) && !copyCounts(BackupName(path));
}

void WriteDefaultSettingsFile(const std::string& path) {
  // Defaults are not written over anything already standing at the path.
  if (PathPresent(path)) RaiseFileError(kErrorFileOpen, path);
  if (!SafeWrite(path, DefaultSettingsUnits())) RaiseFileError(kErrorFileWrite, path);
}

void LoadSettingsFile(const std::string& path, Settings& settings) {
  const std::u16string units = ReadStoredFile(path, kMaxSettingsUnits);
  ReadSettingsUnits(units, path, settings);
  // Set last, so a failed load leaves the earlier path in place too.
  settings.path = path;
}

// Needs settings.path to be set. A failed write is answered with false, not raised, so the caller
// has to look at the result.
bool SaveSettingsFile(const Settings& settings) {
  return SafeWrite(settings.path, BuildSettingsUnits(settings));
}

// Each axis is judged alone. On a screen 1920 wide, left 1917 stays and 1918 becomes 10; a window
// 800 wide stays at -800 and moves at -801.
Placement PlacementCheck(int left, int top, int width, int height, int screenWidth, int screenHeight) {
  Placement p{left, top};
  if (left >= screenWidth - 2 || left + width < 0) p.left = 10;
  if (top >= screenHeight - 2 || top + height < 0) p.top = 10;
  return p;
}

namespace {

bool TitleBarOn(int left, int top, int width, const ScreenArea& screen) {
  // Negative when the two do not meet. At left 1880 a window 400 wide shows 40 pixels on a screen
  // ending at 1920, too few for the 50 asked; a narrower window than 50 must fit whole.
  const int overlap = std::min(left + width, screen.left + screen.width) - std::max(left, screen.left);
  return top >= screen.top && top < screen.top + screen.height - 2 && overlap >= std::min(width, 50);
}

}  // namespace

Placement PlaceOnScreens(int left, int top, int width, const std::vector<ScreenArea>& screens) {
  if (screens.empty()) return {left, top};
  for (const ScreenArea& screen : screens)
    if (TitleBarOn(left, top, width, screen)) return {left, top};
  const ScreenArea& primary = screens.front();
  // PlacementCheck counts from a screen corner at 0, 0, so the position is shifted to the primary
  // screen, the first of the list, and back. Height 1 stands for the top edge alone.
  Placement p =
      PlacementCheck(left - primary.left, top - primary.top, width, 1, primary.width, primary.height);
  p.left += primary.left;
  p.top += primary.top;
  // PlacementCheck is laxer than TitleBarOn: at -360 a window 400 wide passes it with only 40
  // pixels showing, and is moved here.
  if (!TitleBarOn(p.left, p.top, width, primary)) p = {primary.left + 10, primary.top + 10};
  return p;
}

bool SettingsFileDamaged(const SExceptionIO& error, const std::string& path) {
  return error.FileName() == path && error.Code() == kErrorFileFormat;
}

std::vector<std::string> KeepDamagedSettingsAside(const std::string& path) {
  std::vector<std::string> kept;
  // All three names are moved, since a copy left behind could keep SettingsFileMissing from
  // answering true.
  for (const std::string& form : {path, TemporaryName(path), BackupName(path)}) {
    if (!PathPresent(form)) continue;
    std::string aside = form + ".damaged";
    // rename() would replace an existing file, so a free name is sought: .damaged, then
    // .damaged-2, .damaged-3. If a rename fails, the files already moved stay moved.
    for (int n = 2; PathPresent(aside); ++n) aside = form + ".damaged-" + std::to_string(n);
    if (::rename(form.c_str(), aside.c_str()) != 0) RaiseFileError(kErrorFileCreate, aside);
    kept.push_back(aside);
  }
  return kept;
}

void FitSettingsToScreen(Settings& s, int availableWidth, int availableHeight) {
  const auto fit = [](int value, int minimum, int available) {
    available = std::max(available, 1);
    // std::clamp needs its lower bound not above the upper one, so a minimum of 400 with 300
    // available becomes 300.
    return std::clamp(value, std::min(minimum, available), available);
  };
  s.width = fit(s.width, kMinimumWindowWidth, availableWidth);
  s.height = fit(s.height, kMinimumWindowHeight, availableHeight);
  // Uses the width just fitted, so this has to come after it.
  for (int& width : s.columnWidths) width = std::clamp(width, 0, s.width);
}

}  // namespace vellumite
