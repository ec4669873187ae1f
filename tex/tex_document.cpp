/*
 * Joins the preamble, the converted letter and the end line into TeX source, in memory or in a
 * file; the body is converted first because the preamble is built from it.
 */
#include "tex/tex_document.h"

#include <cstdio>
#include <memory>

#include "tex/tex_export.h"
#include "text/errors.h"
#include "text/utf.h"

namespace vellumite {

std::u16string_view TeXDocumentEnd() { return u"\r\n\\end{document}\r\n"; }

std::u16string TeXDocument(std::u16string_view codes) {
  const std::u16string body = ToTeX(codes);
  std::u16string text = TeXPreamble(codes, body);
  text += body;
  text += TeXDocumentEnd();
  return text;
}

void WriteTeXFile(const std::string& path, std::u16string_view codes) {
  // Converted before the file is opened, so a conversion that throws leaves an existing file as it
  // was.
  const std::u16string body = ToTeX(codes);
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "wb"));
  if (!file) RaiseFileError(kErrorFileOpen, path);
  const std::u16string preamble = TeXPreamble(codes, body);
  for (const std::u16string_view text :
       {std::u16string_view(preamble), std::u16string_view(body), TeXDocumentEnd()}) {
    const std::string bytes = Utf16ToUtf8(text);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
      file.reset();
      RaiseFileError(kErrorFileWrite, path);
    }
  }
  // fclose flushes buffered bytes, so a write error may first show here; release() keeps Closer
  // from closing the file twice.
  if (std::fclose(file.release()) != 0) RaiseFileError(kErrorFileWrite, path);
}

}  // namespace vellumite
