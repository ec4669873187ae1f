#include "text/errors.h"

#include <iterator>
#include <optional>

#include "text/profile_reader.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr char16_t kUndefinedError[] = u"Undefined Application Error";

// The codes with a text of their own, in the order of their keys: the first
// is "Error02", each next one the next number. Every other code, the memory
// error included, has "Error99".
constexpr ErrorCode kCodesWithText[] = {
    kErrorWindow,     kErrorText1000, kErrorText1001, kErrorFontCreate, kErrorFontSelect, kErrorFontWidths,
    kErrorFontDevice, kErrorFileOpen, kErrorFileRead, kErrorFileCreate, kErrorFileWrite,  kErrorFileFormat,
    kErrorText3006,   kErrorText4016, kErrorText4017, kErrorText4018,
};
constexpr size_t kFirstKeyNumber = 2;

std::string ErrorFilePath() { return ProgramDirectory() + "errors.lng"; }

// The text of `code` from errors.lng ("Undefined Application Error" when the
// file or the key is missing); none when the file is there but cannot be
// read (a FIFO, a device, a file far too large).
std::optional<std::u16string> LookUpErrorText(int32_t code) {
  std::optional<std::u16string> content;
  try {
    content = ReadProfileFile(ErrorFilePath());
  } catch (const SException&) {
    return std::nullopt;  // said in the text instead: see TextWithoutErrorFile
  }
  if (!content) return kUndefinedError;
  const std::u16string key = ErrorKey(code) + u"Eng";
  std::u16string text = ReadProfileStringFromText(*content, u"Errors", key, u"");
  if (text.empty()) text = ReadProfileStringFromText(*content, u"Errors", key, kUndefinedError);
  return text;
}

// What is said of an error when errors.lng cannot be read: its code, the
// file it concerns and why it has no text of its own.
std::u16string TextWithoutErrorFile(int32_t code, const std::string* fileName) {
  std::u16string text = u"Error " + Utf8ToUtf16(std::to_string(code));
  if (fileName != nullptr) text += u" (" + Utf8ToUtf16(*fileName) + u")";
  return text + u". The texts of the errors could not be read from " + Utf8ToUtf16(ErrorFilePath()) + u".";
}

}  // namespace

std::u16string ErrorKey(int32_t code) {
  for (size_t i = 0; i < std::size(kCodesWithText); ++i) {
    if (kCodesWithText[i] != code) continue;
    // kErrorFileOpen, at index 7, gives 9 and so "Error09"; kErrorFileRead, the next, gives
    // "Error10". Two digits are written, so the number must stay below 100.
    const size_t number = kFirstKeyNumber + i;
    return u"Error" + std::u16string(1, static_cast<char16_t>(u'0' + number / 10)) +
           static_cast<char16_t>(u'0' + number % 10);
  }
  return u"Error99";
}

SException::SException(int32_t code) : code_(code) {}
SException::~SException() = default;

const std::u16string& SException::ErrorText() const {
  if (!text_) text_ = MakeText();
  return *text_;
}

const char* SException::what() const noexcept {
  // Leaving a noexcept function by an exception would end the program, so a failure while building
  // the text falls back to a literal that needs no memory.
  try {
    if (utf8_.empty()) utf8_ = "error " + std::to_string(code_) + ": " + Utf16ToUtf8(ErrorText());
    return utf8_.c_str();
  } catch (...) {
    return "error (its text could not be built)";
  }
}

std::u16string SException::MakeText() const {
  std::optional<std::u16string> text = LookUpErrorText(code_);
  return text ? *text : TextWithoutErrorFile(code_, nullptr);
}

SExceptionIO::SExceptionIO(int32_t code, std::string fileName)
    : SException(code), fileName_(std::move(fileName)) {}

std::u16string SExceptionIO::MakeText() const {
  std::optional<std::u16string> text = LookUpErrorText(Code());
  return text ? FormatWithOneString(*text, Utf8ToUtf16(fileName_)) : TextWithoutErrorFile(Code(), &fileName_);
}

// One pass over the format. The argument is appended without being scanned, so a percent sign in a
// file name stays as it is.
std::u16string FormatWithOneString(const std::u16string& format, const std::u16string& argument) {
  std::u16string out;
  out.reserve(format.size() + argument.size());
  bool used = false;
  for (size_t i = 0; i < format.size(); ++i) {
    const char16_t c = format[i];
    // A percent sign at the very end has nothing after it to form a placeholder and is copied.
    if (c != u'%' || i + 1 == format.size()) {
      out.push_back(c);
      continue;
    }
    const char16_t next = format[i + 1];
    if (next == u'%') {
      out.push_back(u'%');
      ++i;
    } else if (!used && (next == u's' || next == u'S')) {
      // Only the first placeholder is filled: "%s: %s" with "a.txt" gives "a.txt: %s".
      out += argument;
      used = true;
      ++i;
    } else if (!used && next == u'l' && i + 2 < format.size() && format[i + 2] == u's') {
      out += argument;
      used = true;
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

void RaiseError(int32_t code) {
  // Memory errors have their own type, so handlers can catch them by class.
  if (code == kErrorMemory) throw SExceptionMemory();
  throw SException(code);
}

void RaiseFileError(int32_t code, const std::string& fileName) { throw SExceptionIO(code, fileName); }

void RaiseMemoryError() { throw SExceptionMemory(); }

}  // namespace vellumite
