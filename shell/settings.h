#pragma once
// The settings file "setup.inf" beside the program (or in the data folder of
// the user): the main window's placement, the message list's column widths,
// the folder and message last selected and the current account's name, in
// the stored-file form ("FP", 1, 0, then the fields, then five texts each
// ended by 0).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/errors.h"

namespace vellumite {

struct Settings {
  std::string path;       // full path of setup.inf
  bool restored = false;  // set once the main window has re-applied the selection
  // The outer rectangle of the main window. Stored as 16 bits and read back
  // unsigned, so a window left of the screen comes back far to the right and
  // the placement check moves it back.
  int left = 0, top = 0, width = 640, height = 460;
  std::array<char16_t, 20> reserved{};  // carried unchanged from read to write
  char16_t reserved1 = 0, reserved2 = 0;
  std::array<int, 4> columnWidths{36, 100, 150, 0};
  std::u16string firstVisibleFolder;
  std::u16string selectedFolder;
  std::u16string topMessage;
  std::u16string selectedMessage;
  std::u16string accountName = u"main";
};

inline constexpr const char* kSettingsFileName = "setup.inf";
// The 43 units of the file made at first run.
inline constexpr size_t kDefaultSettingsUnits = 43;
// The largest settings file read: the fixed part and five names of files.
inline constexpr size_t kMaxSettingsUnits = 32768;

// The units of the settings file for `settings`: the window values and column
// widths as their low 16 bits.
std::u16string BuildSettingsUnits(const Settings& settings);

// Reads the fields of a settings file into `settings` (the path is used for
// errors only). Raises 3005, leaving `settings` as it was, for a damaged file:
// fewer than 4 units, a foreign signature or a refused version, a file that
// ends before the fixed part or before the 0 of its fifth text (a cut name
// would name another folder, message or account), or an account name that
// cannot be a file name. Units after the fifth text are not read.
void ReadSettingsUnits(std::u16string_view units, const std::string& path, Settings& settings);

// The default file's units ("FP", 1, 0, 0, 0, 640, 460, the reserved units,
// column widths 36, 100, 150, 0, four empty texts, "main").
std::u16string DefaultSettingsUnits();

// True when no settings file exists in any form: neither the file nor a copy
// left by an interrupted write beside it that could hold settings (a regular
// file without the stored-file header holds none: it is what a first run cut
// short inside its write of the settings left). Only then is it a first run.
bool SettingsFileMissing(const std::string& path);

// Writes the default file (86 bytes) by the safe write, so that it appears
// whole or not at all; the file must not exist. Raises 3001 when it exists or
// cannot be created and 3004 when it cannot be written.
void WriteDefaultSettingsFile(const std::string& path);

// Reads setup.inf into the record (after recovering an interrupted write):
// 3001 when it cannot be opened or is not a regular file, 3002 when it cannot
// be read, 3005 as above and for a file of more than kMaxSettingsUnits.
void LoadSettingsFile(const std::string& path, Settings& settings);

// True when `error`, raised by LoadSettingsFile for `path`, says that the
// settings are damaged rather than out of reach: 3005 for the file. (A file
// that cannot be opened, or is not a regular file, is not damaged: that stays
// an error.)
bool SettingsFileDamaged(const SExceptionIO& error, const std::string& path);

// Moves every form of a damaged settings file (setup.inf and the copies of an
// interrupted write beside it) aside to its name + ".damaged" (".damaged-2",
// and so on, when that is taken), so that nothing of it is lost and a new file
// can be made. Answers the names they have now.
std::vector<std::string> KeepDamagedSettingsAside(const std::string& path);

// The smallest main window the client makes.
inline constexpr int kMinimumWindowWidth = 320;
inline constexpr int kMinimumWindowHeight = 240;

// Keeps what the settings ask of the screen within what it has: the window's
// width and height within the screen's available area and at least the
// minimum size (the whole area when that is smaller still), every column
// width within 0 and that width. The place is left to the placement check.
void FitSettingsToScreen(Settings& settings, int availableWidth, int availableHeight);

// Writes the record by the safe write. False when the new file could not be
// put in place (the old one stays); 3001/3004 as the safe write raises them.
bool SaveSettingsFile(const Settings& settings);

// Where the main window goes so that some of it is on the screen: a left edge
// at or beyond the screen's width minus 2, or a right edge below 0, becomes
// 10; the same for the top and bottom against the height. The size stays.
struct Placement {
  int left, top;
};
Placement PlacementCheck(int left, int top, int width, int height, int screenWidth, int screenHeight);

// The screens' areas for windows, the primary one first.
struct ScreenArea {
  int left, top, width, height;
};
// Where the main window's frame goes so that its title bar is on a screen
// that exists: kept when its top edge lies on a screen that also holds at
// least 50 pixels of its width (all of it when narrower); else the
// placement check against the primary screen, and when that still leaves
// the title bar off it, 10 pixels in from the primary screen's corner. No
// screen: kept.
Placement PlaceOnScreens(int left, int top, int width, const std::vector<ScreenArea>& screens);

}  // namespace vellumite
