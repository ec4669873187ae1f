// Any bytes as TeX (UTF-8) read both ways, as a TeX document and as plain
// text with formulas: the reader gives a letter that follows the grammar or
// refuses one too large with SExceptionLetterTooLarge, and the export's TeX
// of what it read reads back as well.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/model/code_string.h"
#include "document/model/letter_limits.h"
#include "tex/tex_export.h"
#include "tex_read/tex_reader.h"
#include "text/utf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellumite;
  const std::u16string tex = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const TeXSource source : {TeXSource::Document, TeXSource::Fragment, TeXSource::PlainText}) {
    std::u16string read;
    try {
      read = ReadTeX(tex, source);
    } catch (const SExceptionLetterTooLarge&) {
      continue;
    }
    if (RepairCodeString(read) != read) std::abort();
    (void)HoldsTeXMath(tex);
    // The export's TeX of what was read reads as a letter too.
    const std::u16string again = ReadTeX(ToTeX(read), TeXSource::Document);
    if (RepairCodeString(again) != again) std::abort();
  }
  return 0;
}
