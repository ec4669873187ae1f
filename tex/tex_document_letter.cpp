// The letter forms of the .tex writers, apart so that code-string users do not
// need the model's code.
#include "document/model/code_string.h"
#include "tex/tex_document.h"

namespace vellumite {

std::u16string TeXDocument(const Document& doc) { return TeXDocument(CodeString(doc)); }

void WriteTeXFile(const std::string& path, const Document& doc) { WriteTeXFile(path, CodeString(doc)); }

}  // namespace vellumite
