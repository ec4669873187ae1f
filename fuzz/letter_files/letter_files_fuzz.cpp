// Any bytes as a letter file of the converter: the first byte chooses the
// kind (stored letter, stored message, text), the rest is the file. A file
// is read or refused with LetterFileError, never anything else; what is read
// loads as a letter, and that letter written as a stored letter reads back
// to the same codes.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/model/code_string.h"
#include "document/model/codes.h"
#include "document/model/letter_limits.h"
#include "export/letter_files.h"

namespace {

using namespace vellumite;

// The file's bytes as the stored-file reader gives them: 16-bit little-endian
// units, an odd last byte left out.
std::u16string Units(std::string_view bytes) {
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                     static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::u16string codes;
  try {
    switch (data[0] % 3) {
      case 0:
        codes = ParseStoredLetter(Units(file));
        if (codes.find(u'\0') != std::u16string::npos) std::abort();
        break;
      case 1:
        codes = ParseMessageBody(Units(file));
        break;
      default:
        codes = TextFileCodes(file);
        // Text never makes a marker: only ordinary characters and line ends.
        for (const char16_t code : codes)
          if (code != static_cast<char16_t>(LineEnd) && !IsOrdinary(code)) std::abort();
        break;
    }
  } catch (const LetterFileError&) {
    return 0;
  }
  if (!LetterFits(codes)) return 0;  // refused whole by the converter
  Document doc;
  LoadCodeString(doc, codes);
  // Written as the converter writes it (the code string up to its
  // terminating 0), with the final LineEnd every stored letter ends in.
  const std::u16string whole = CodeString(doc);
  const std::u16string read = ParseStoredLetter(StoredLetterUnits(whole));
  std::u16string stored = whole.substr(0, whole.find(u'\0'));
  if (!stored.ends_with(static_cast<char16_t>(LineEnd))) stored += static_cast<char16_t>(LineEnd);
  if (read != stored) std::abort();
  return 0;
}
