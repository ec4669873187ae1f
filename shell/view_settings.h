#pragma once
// The main window's reading habits, in a file of their own, "view.inf",
// beside setup.inf (which keeps its 86-byte format). Stored-file form:
//
//   units 0-3  "FP", 1, 0
//   unit 4     the preview marks its message read once shown for a moment:
//              1 yes, any other value no
//   unit 5     the column the message list is sorted by: 0 state, 1 date,
//              2 sender, 3 subject; any other value: the folder's order
//   unit 6     1: sorted descending
//   unit 7     the zoom of the letter windows and the preview, 1 to 4; any
//              other value (or none, a file of an earlier version): 1
//   unit 8     TeX formulas in the text of received mail are shown as
//              structures: 0 no, any other value (or none) yes
//
// A missing file gives the defaults; a damaged one (cut, a foreign header,
// longer than any version of it) gives the defaults too and is written anew
// at the next save. Units after those known are left alone by the reader.

#include <string>

namespace vellumite {

struct ViewSettings {
  bool previewMarksRead = true;
  int sortColumn = -1;  // -1: the folder's order
  bool descending = false;
  int zoom = 1;
  bool readMailTeX = true;
};

inline constexpr const char* kViewSettingsFileName = "view.inf";
inline constexpr int kMaxLetterZoom = 4;
// How long a message is shown in the preview before it counts as read.
inline constexpr int kPreviewReadDelayMs = 1000;

// Reads the file at `path`: the defaults when it is missing, damaged or out
// of reach (the store's file errors); only memory errors pass out.
ViewSettings LoadViewSettings(const std::string& path);
// Writes it by the safe write; store errors pass out.
void SaveViewSettings(const std::string& path, const ViewSettings& settings);

}  // namespace vellumite
