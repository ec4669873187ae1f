#include "export/letter_files.h"

#include <algorithm>
#include <cctype>

#include "document/edit/clipboard_exchange.h"
#include "document/model/codes.h"
#include "document/model/letter_limits.h"
#include "store/message.h"
#include "store/stored_file.h"
#include "tex_read/tex_reader.h"
#include "text/errors.h"
#include "text/file_bytes.h"
#include "text/utf.h"

namespace vellumite {
namespace {

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

LetterFormat FormatOfPath(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == "fp") return LetterFormat::Fp;
  if (ext == "fpm") return LetterFormat::Fpm;
  if (ext == "txt") return LetterFormat::Txt;
  if (ext == "png") return LetterFormat::Png;
  if (ext == "tex") return LetterFormat::Tex;
  return LetterFormat::Unknown;
}

std::u16string ParseStoredLetter(std::u16string_view units) {
  if (units.size() < kHeaderUnits) throw LetterFileError("too short for a stored letter");
  if (!HeaderAccepted(units)) throw LetterFileError("not a stored letter (wrong signature or version)");
  const std::u16string_view codes = units.substr(kHeaderUnits);
  const size_t end = codes.find(u'\0');
  if (end == std::u16string_view::npos) throw LetterFileError("the letter is cut off (no terminating 0)");
  return std::u16string(codes.substr(0, end));
}

std::u16string ParseMessageBody(std::u16string_view units) {
  if (units.size() < 6) throw LetterFileError("too short for a stored message");
  if (!HeaderAccepted(units)) throw LetterFileError("not a stored message (wrong signature or version)");
  // Found as the store finds it. The store takes a file without the key as
  // a header of 5 units and a body of the rest; converted, that would turn
  // the header's fields into a letter, so it is refused here.
  const MessageFileParts parts = PartsOfMessageUnits(units);
  if (parts.bodyKey == std::u16string_view::npos) throw LetterFileError("the message has no body");
  const std::u16string_view body = units.substr(parts.headerLength);
  return std::u16string(body.substr(0, body.find(u'\0')));
}

std::u16string TextFileCodes(std::string_view utf8) { return PlainTextCodes(Utf8ToUtf16(utf8)); }

std::u16string ReadLetterCodes(const std::string& path) {
  switch (FormatOfPath(path)) {
    // Files too large to hold a letter the engine takes are refused before
    // they are read (SExceptionFileTooLarge): a stored letter is its codes
    // behind a header, a text takes at most four bytes a code (three, and
    // the CR of a CR LF).
    case LetterFormat::Fp:
      return ParseStoredLetter(ReadWholeFile(path, kHeaderUnits + kMaxLetterCodes + 1));
    case LetterFormat::Fpm:
      return ParseMessageBody(ReadWholeFile(path, kMaxMessageFileUnits));
    case LetterFormat::Txt:
      return TextFileCodes(ReadFileBytes(path, 4 * kMaxLetterCodes));
    case LetterFormat::Tex:
      return ReadTeX(Utf8ToUtf16(ReadFileBytes(path, 3 * kMaxTeXUnits)), TeXSource::Document);
    default:
      throw LetterFileError("unknown input type (use .fp, .fpm, .txt or .tex)");
  }
}

std::u16string StoredLetterUnits(std::u16string_view codeString) {
  UnitWriter writer(codeString.size() + kHeaderUnits + 2);
  writer.Header();
  std::u16string_view codes = codeString;
  const size_t end = codes.find(u'\0');
  if (end != std::u16string_view::npos) codes = codes.substr(0, end);
  writer.Raw(codes);
  if (codes.empty() || codes.back() != static_cast<char16_t>(LineEnd))
    writer.Unit(static_cast<char16_t>(LineEnd));
  writer.Unit(0);
  return writer.Units();
}

}  // namespace vellumite
