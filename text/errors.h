#pragma once
// The error convention: failures are exceptions carrying a numeric code, and
// file failures also carry the path. The text of a code comes from the error
// file "errors.lng" beside the program, looked up when it is first asked for.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace vellumite {

// Codes raised by the system, with the key of their text in "errors.lng".
enum ErrorCode : int32_t {
  kErrorWindow = 999,       // Error02: a window cannot be created
  kErrorText1000 = 1000,    // Error03
  kErrorText1001 = 1001,    // Error04
  kErrorFontCreate = 2000,  // Error05: a font cannot be created
  kErrorFontSelect = 2001,  // Error06: a font cannot be made current
  kErrorFontWidths = 2002,  // Error07: character widths cannot be read
  kErrorFontDevice = 2003,  // Error08: the font device cannot be obtained
  kErrorFileOpen = 3001,    // Error09: a file cannot be opened
  kErrorFileRead = 3002,    // Error10: a file cannot be read
  kErrorFileCreate = 3003,  // Error11: a file cannot be created
  kErrorFileWrite = 3004,   // Error12: a file cannot be written
  kErrorFileFormat = 3005,  // Error13: too short, wrong signature or version
  kErrorText3006 = 3006,    // Error14
  kErrorText4016 = 4016,    // Error15
  kErrorText4017 = 4017,    // Error16
  kErrorText4018 = 4018,    // Error17
  kErrorMemory = 4019,      // allocation failure (text: Error99)
};

// The key in section "Errors" for a code ("Error99" for any code not listed).
std::u16string ErrorKey(int32_t code);

class SException : public std::exception {
 public:
  explicit SException(int32_t code);
  ~SException() override;
  SException(const SException&) = default;
  SException& operator=(const SException&) = default;

  int32_t Code() const { return code_; }
  // The text of the code, looked up once and kept.
  virtual const std::u16string& ErrorText() const;
  // UTF-8 form of ErrorText, for logs of tests and tools.
  const char* what() const noexcept override;

 protected:
  virtual std::u16string MakeText() const;

 private:
  int32_t code_;
  mutable std::optional<std::u16string> text_;
  mutable std::string utf8_;
};

class SExceptionIO : public SException {
 public:
  SExceptionIO(int32_t code, std::string fileName);
  // The path as given (UTF-8 on this platform).
  const std::string& FileName() const { return fileName_; }

 protected:
  // The looked-up text is a format with one string placeholder ("%s" or
  // "%ls"); the path takes its place. The text is never given to printf.
  std::u16string MakeText() const override;

 private:
  std::string fileName_;
};

class SExceptionMemory : public SException {
 public:
  SExceptionMemory() : SException(kErrorMemory) {}
};

[[noreturn]] void RaiseError(int32_t code);
[[noreturn]] void RaiseFileError(int32_t code, const std::string& fileName);
[[noreturn]] void RaiseMemoryError();

// Puts `argument` in place of the first string placeholder of `format`
// ("%s", "%ls", "%S"); "%%" becomes "%". Other text is kept as it stands.
std::u16string FormatWithOneString(const std::u16string& format, const std::u16string& argument);

}  // namespace vellumite
