#include "export/tex_output.h"

#include "tex/tex_document.h"
#include "text/utf.h"

namespace vellumite {

// UTF-8, the input encoding pdflatex reads.
std::optional<std::string> LetterTeXDocument(const Document& doc) { return Utf16ToUtf8(TeXDocument(doc)); }

}  // namespace vellumite
