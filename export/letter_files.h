#pragma once
// The letter files of the conversion tool, chosen by extension:
//   .fp   a stored letter: the stored-file header "FP", 1, 0, then the
//         letter's code string with its final LineEnd and the terminating 0
//   .fpm  a stored message of the mail store: its body is the letter
//   .txt  UTF-8 text, taken as a pasted plain text is
//   .tex  UTF-8 TeX (a document or its body), read by the TeX reader: its
//         formulas become structures
// Reading raises LetterFileError (what is wrong) or the file errors of the
// stored-file conventions (3001 cannot open, 3002 cannot read, 3005 refused).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vellumite {

enum class LetterFormat { Unknown, Fp, Fpm, Txt, Png, Tex };

// By the path's extension, ignoring case.
LetterFormat FormatOfPath(const std::string& path);

class LetterFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The code string a file holds (not yet repaired; the loader does that). A
// file too large for a letter the engine takes raises SExceptionFileTooLarge
// before it is read; TeX that describes a letter too large raises
// SExceptionLetterTooLarge.
std::u16string ReadLetterCodes(const std::string& path);

// The units of a stored letter file.
std::u16string ParseStoredLetter(std::u16string_view units);
// The body of a stored message file's units, found as the store reads it:
// everything after the first line start (unit 6 onward) that reads "Body:".
std::u16string ParseMessageBody(std::u16string_view units);
// A UTF-8 text file as codes, exactly as the same text pasted into a letter
// becomes codes (CR dropped, LF a LineEnd, nothing that could pass for a
// marker kept); invalid UTF-8 is dropped with the other non-characters.
std::u16string TextFileCodes(std::string_view utf8);

// The units of a stored letter file for a code string (its final LineEnd
// added when missing, the terminating 0 written).
std::u16string StoredLetterUnits(std::u16string_view codeString);

}  // namespace vellumite
