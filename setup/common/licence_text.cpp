/*
 * Reads a licence file up to the size limit and decodes it byte by byte into UTF-16.
 */
#include "setup/common/licence_text.h"

#include <fstream>

#include "text/windows1252.h"

namespace vellumite::setup {

std::u16string LicenceText(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  for (char byte : bytes) {
    if (byte != '\0') text += Windows1252ToUnicode(static_cast<uint8_t>(byte));
  }
  return text;
}

std::u16string ReadLicence(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes(kMaxLicenceBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer ends the read early; gcount gives the bytes that really
  // arrived, and the rest is cut off.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return LicenceText(bytes);
}

}  // namespace vellumite::setup
