/*
 * Feeds the input to one of three targets, chosen by its first byte modulo 3: the address list
 * functions, the language file, or an address book read from disk. Results are thrown away, so a
 * run fails only by a fault or an exception that escapes.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "addressbook/address_book.h"
#include "addressbook/address_list.h"
#include "text/errors.h"
#include "text/language_file.h"

namespace {

std::u16string AsUnits(const uint8_t* data, size_t size) {
  std::u16string units(size / 2, u'\0');
  // Low byte first, so 41 00 gives "A"; an odd last byte is dropped.
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellumite;
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  if (mode == 0) {
    const std::u16string text = AsUnits(data, size);
    AddressList list;
    ParseAddressList(list, text);
    AppendAddressList(list, text);
    RemoveByKey(list, text);
    DeduplicateByKey(list);
    DeduplicateByNameAndAddress(list);
    for (const Address& entry : list.Entries()) (void)IsValidAddress(entry);
    (void)AddressListText(list);
  } else if (mode == 1) {
    LanguageFile file;
    file.LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)file.Text(u"A", u"x");
    for (std::u16string_view line : file.Lines()) (void)file.Text(line, line);
  } else {
    // The process id keeps fuzzers running side by side out of each other's file.
    static const std::string dir = "/tmp/vellumite-fab-fuzz-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // book opens it.
    std::ofstream(dir + "f.fab", std::ios::binary).write(reinterpret_cast<const char*>(data), size);
    AddressBook book(dir);
    try {
      book.Open("f");
    } catch (const SException&) {
      return 0;  // refused: the documented answer for a damaged file
    }
    (void)book.FindByPrefix(u"a");
  }
  return 0;
}
