/*
 * Turns a character-set name into a code page number: the name is stripped of separators and
 * capitals, then compared with the entries of a fixed table. One file-level cache holds the last
 * answer and is asked twice before the table is scanned, first with the name as given and then
 * with its normalised form. The cache has no lock, so calls must not overlap between threads.
 */
#include "encoding/charset_code_page.h"

#include <array>

namespace vellumite {
namespace {

// The longest table name has 39 characters, so a name cut at 41 is too long to equal any entry;
// the cut cannot turn an overlong name into a match.
constexpr size_t kMaxNormalised = 41;

// Names must be stored in normalised form, since the comparison is exact: "ISO-8859-2" is looked
// up as "iso88592".
struct TableEntry {
  std::string_view name;
  uint32_t codePage;
};

// All the Japanese names, EUC and ISO-2022 included, give 932, and all the
// Korean names 949; the decoder tries the name itself before the page.
constexpr std::array kTable = {
    TableEntry{"usascii", 1252},
    TableEntry{"iso88591", 1252},
    TableEntry{"ascii", 1252},
    TableEntry{"ansix341968", 1252},
    TableEntry{"isoir6", 1252},
    TableEntry{"ansix341986", 1252},
    TableEntry{"iso646irv1991", 1252},
    TableEntry{"iso646us", 1252},
    TableEntry{"us", 1252},
    TableEntry{"ibm367", 1252},
    TableEntry{"cp367", 1252},
    TableEntry{"csascii", 1252},
    TableEntry{"latin1", 1252},
    TableEntry{"iso885911987", 1252},
    TableEntry{"isoir100", 1252},
    TableEntry{"ibm819", 1252},
    TableEntry{"cp819", 1252},
    TableEntry{"windows1252", 1252},
    TableEntry{"iso88592", 28592},
    TableEntry{"latin2", 28592},
    TableEntry{"iso885921987", 28592},
    TableEntry{"isoir101", 28592},
    TableEntry{"l2", 28592},
    TableEntry{"csisolatin2", 28592},
    TableEntry{"shiftjis", 932},
    TableEntry{"xsjis", 932},
    TableEntry{"mskanji", 932},
    TableEntry{"csshiftjis", 932},
    TableEntry{"extendedunixcodepackedformatforjapanese", 932},
    TableEntry{"cseucpkdfmtjapanese", 932},
    TableEntry{"eucjp", 932},
    TableEntry{"xeucjp", 932},
    TableEntry{"xeuc", 932},
    TableEntry{"csiso2022jp", 932},
    TableEntry{"iso2022jp", 932},
    TableEntry{"gb231280", 936},
    TableEntry{"isoir58", 936},
    TableEntry{"chinese", 936},
    TableEntry{"csiso58gb231280", 936},
    TableEntry{"csgb2312", 936},
    TableEntry{"gb2312", 936},
    TableEntry{"ksc5601", 949},
    TableEntry{"ksc56011987", 949},
    TableEntry{"korean", 949},
    TableEntry{"csksc56011987", 949},
    TableEntry{"euckr", 949},
    TableEntry{"cseuckr", 949},
    TableEntry{"iso2022kr", 949},
    TableEntry{"csiso2022kr", 949},
    TableEntry{"iso885981988", 1255},
    TableEntry{"isoir138", 1255},
    TableEntry{"hebrew", 1255},
    TableEntry{"csisolatinhebrew", 1255},
    TableEntry{"big5", 950},
    TableEntry{"csbig5", 950},
    TableEntry{"xxbig5", 950},
    TableEntry{"cskoi8r", 20866},
    TableEntry{"koi8r", 20866},
    TableEntry{"xcp1250", 1250},
    TableEntry{"windows1250", 1250},
    TableEntry{"xcp1251", 1251},
    TableEntry{"windows1251", 1251},
    TableEntry{"windows874", 874},
    TableEntry{"windows1253", 1253},
    TableEntry{"windows1254", 1254},
    TableEntry{"windows1256", 1256},
    TableEntry{"windows1257", 1257},
    TableEntry{"windows1258", 1258},
};

uint32_t LookUp(std::string_view normalised) {
  for (const TableEntry& entry : kTable)
    if (entry.name == normalised) return entry.codePage;
  return 1252;
}

// The last lookup: repeated lookups of one name cost one comparison. Used from
// the user-interface thread only, like the rest of the codecs' callers.
struct Cache {
  bool valid = false;
  std::string name;
  std::string normalised;
  uint32_t codePage = 1252;
};
Cache cache;

}  // namespace

std::string NormaliseCharsetName(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (out.size() == kMaxNormalised) break;
    if (c == ' ' || c == '-' || c == '.' || c == '_') continue;
    // Just A to Z is changed, whatever the locale; bytes of 128 and above pass through as they
    // are.
    out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return out;
}

uint32_t CharsetCodePage(std::string_view name) {
  if (cache.valid && cache.name == name) return cache.codePage;
  std::string normalised = NormaliseCharsetName(name);
  // Another spelling of the same set skips the scan: after "ISO-8859-2", "iso_8859_2" also
  // normalises to "iso88592" and keeps the stored 28592.
  if (!(cache.valid && cache.normalised == normalised)) {
    cache.codePage = LookUp(normalised);
    cache.normalised = std::move(normalised);
  }
  // The name is copied because the caller's view may not outlive the call. Storing it in both
  // cases lets a repeat of the new spelling stop at the first test.
  cache.name = name;
  cache.valid = true;
  return cache.codePage;
}

}  // namespace vellumite
