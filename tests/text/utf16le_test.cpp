// The little-endian units of stored and pasted bytes: whole units read as
// they stand (a 0 among them too), a cut last unit dropped.

#include <gtest/gtest.h>

#include <string>

#include "text/utf.h"

namespace vellumite {
namespace {

TEST(DecodeUtf16Le, WholeUnitsAndACutLastOne) {
  struct Row {
    const char* name;
    std::string bytes;
    std::u16string units;
  };
  const Row rows[] = {
      {"empty", "", u""},
      {"one byte only", std::string("a"), u""},
      {"low and high bytes", std::string("a\0\xF1\xEB", 4), u"a\uEBF1"},
      {"odd last byte dropped", std::string("a\0b", 3), u"a"},
      {"a zero unit kept", std::string("\0\0z\0", 4), std::u16string(u"\0z", 2)},
      {"all bits", std::string("\xFF\xFF", 2), u"\uFFFF"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(DecodeUtf16Le(row.bytes), row.units) << row.name;
    std::u16string out = u"x";
    AppendUtf16Le(out, row.bytes);
    EXPECT_EQ(out, u"x" + row.units) << row.name;
  }
}

}  // namespace
}  // namespace vellumite
