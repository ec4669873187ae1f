#include "platform/posix/code_pages_iconv.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "text/errors.h"
#include "text/memory_error.h"
#include "text/utf.h"
#include "text/windows1252.h"

namespace vellumite {
namespace {

// Longer than any character-set name in use; longer names from mail are not
// handed to iconv at all.
constexpr size_t kMaxCharsetName = 64;

// A name taken from a mail header reaches iconv only when it is a plain
// character-set name: no "//" suffix that would switch iconv's modes, no
// separators or controls.
bool IsPlainCharsetName(std::string_view name) {
  if (name.empty() || name.size() > kMaxCharsetName) return false;
  for (const char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.' || c == ':' || c == '+';
    if (!ok) return false;
  }
  return true;
}

class Descriptor {
 public:
  explicit Descriptor(const char* from) : cd_(iconv_open("UTF-16LE", from)) {}
  ~Descriptor() {
    if (Valid()) iconv_close(cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Get() const { return cd_; }

 private:
  iconv_t cd_;
};

}  // namespace

const char* IconvNameOfCodePage(uint32_t codePage) {
  switch (codePage) {
    case 932:
      return "CP932";
    case 936:
      return "GBK";
    case 949:
      return "CP949";
    case 950:
      return "BIG5";
    case 20866:
      return "KOI8-R";
    case 28592:
      return "ISO-8859-2";
    case 874:
      return "CP874";
    case 1250:
      return "CP1250";
    case 1251:
      return "CP1251";
    case 1253:
      return "CP1253";
    case 1254:
      return "CP1254";
    case 1255:
      return "CP1255";
    case 1256:
      return "CP1256";
    case 1257:
      return "CP1257";
    case 1258:
      return "CP1258";
    default:
      return nullptr;
  }
}

std::optional<std::u16string> DecodeWithIconv(const char* iconvName, std::string_view bytes) {
  Descriptor cd(iconvName);
  if (!cd.Valid()) return std::nullopt;
  return WithMemoryError([&] {
    std::u16string out;
    out.reserve(bytes.size());
    char chunk[4096];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool flushing = false;
    for (;;) {
      char* to = chunk;
      size_t toLeft = sizeof chunk;
      // The final call with no input flushes what a composing or stateful
      // character set still holds (CP1255 and CP1258 keep a base letter back).
      const size_t rc = flushing ? iconv(cd.Get(), nullptr, nullptr, &to, &toLeft)
                                 : iconv(cd.Get(), &in, &inLeft, &to, &toLeft);
      const int error = rc == static_cast<size_t>(-1) ? errno : 0;
      AppendUtf16Le(out, std::string_view(chunk, sizeof chunk - toLeft));
      if (error == E2BIG) continue;
      if (error == EILSEQ && inLeft > 0) {  // undecodable: one replacement, then go on
        out.push_back(u'\uFFFD');
        ++in;
        --inLeft;
        continue;
      }
      if (error != 0) {  // EINVAL: a sequence cut short by the end of the input
        out.push_back(u'\uFFFD');
        inLeft = 0;
      }
      if (flushing) break;
      if (inLeft == 0) flushing = true;
    }
    return out;
  });
}

std::optional<std::u16string> IconvCodePages::DecodeNamed(std::string_view charset, std::string_view bytes) {
  if (!IsPlainCharsetName(charset)) return std::nullopt;
  const std::string name(charset);
  return DecodeWithIconv(name.c_str(), bytes);
}

std::optional<std::u16string> IconvCodePages::DecodeCodePage(uint32_t codePage, std::string_view bytes) {
  if (codePage == 1252) {  // iconv's form lacks the five bytes Windows maps to controls
    std::u16string text;
    text.reserve(bytes.size());
    for (const char c : bytes) text.push_back(Windows1252ToUnicode(static_cast<uint8_t>(c)));
    return text;
  }
  const char* name = IconvNameOfCodePage(codePage);
  if (name == nullptr) return std::nullopt;
  return DecodeWithIconv(name, bytes);
}

}  // namespace vellumite
