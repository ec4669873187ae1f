/*
 * Turns the view settings record into a short run of 16-bit units and back, with both directions
 * bringing out-of-range values to a default, so neither a bad file nor a bad record passes one on.
 */
#include "shell/view_settings.h"

#include "store/stored_file.h"
#include "text/errors.h"

namespace vellumite {

namespace {

// No version of the file is longer: a larger one is not this file.
constexpr size_t kMaxViewSettingsUnits = 256;

}  // namespace

ViewSettings LoadViewSettings(const std::string& path) {
  // Filled field by field; a file error partway discards it for a fresh record, so callers get no
  // half-read mix.
  ViewSettings settings;
  try {
    if (!StoredFileExists(path)) return settings;
    const std::u16string units = ReadStoredFile(path, kMaxViewSettingsUnits);
    UnitReader reader(units, path);
    // Fields are read in file order, and a file that ends early leaves the remaining ones at their
    // defaults.
    if (!reader.AtEnd()) settings.previewMarksRead = reader.Flag();
    if (!reader.AtEnd()) {
      const char16_t column = reader.Unit();
      // The unit is unsigned, so a saved -1 comes back as 0xFFFF, which is above 3 and becomes -1
      // again.
      settings.sortColumn = column <= 3 ? column : -1;
    }
    if (!reader.AtEnd()) settings.descending = reader.Flag();
    if (!reader.AtEnd()) {
      const char16_t zoom = reader.Unit();
      settings.zoom = zoom >= 1 && zoom <= kMaxLetterZoom ? zoom : 1;
    }
    if (!reader.AtEnd()) settings.readMailTeX = reader.Unit() != 0;
  } catch (const SExceptionIO&) {
    // Damaged or out of reach: the defaults, written whole at the next save.
    return ViewSettings();
  }
  return settings;
}

void SaveViewSettings(const std::string& path, const ViewSettings& settings) {
  // The order must match the reads in LoadViewSettings; a new field belongs at the end, or older
  // files would be misread.
  const std::u16string units = {
      kSignature0,
      kSignature1,
      kMajorVersion,
      kMinorVersion,
      static_cast<char16_t>(settings.previewMarksRead ? 1 : 0),
      static_cast<char16_t>(settings.sortColumn >= 0 && settings.sortColumn <= 3 ? settings.sortColumn
                                                                                 : 0xFFFF),
      static_cast<char16_t>(settings.descending ? 1 : 0),
      static_cast<char16_t>(settings.zoom >= 1 && settings.zoom <= kMaxLetterZoom ? settings.zoom : 1),
      static_cast<char16_t>(settings.readMailTeX ? 1 : 0)};
  SafeWrite(path, units);
}

}  // namespace vellumite
