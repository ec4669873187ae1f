#pragma once
// The operator names of mathematics (sin, log, lim, max ...): in a formula
// zone a run of letters spelling one of them is that operator, set upright
// with an operator's spacing, not a product of letters.

#include <algorithm>
#include <array>
#include <string_view>

namespace vellumite {

inline constexpr std::array<std::u16string_view, 32> kOperatorNames = {
    u"arccos", u"arcsin", u"arctan", u"arg", u"cos", u"cosh", u"cot",  u"coth", u"csc",    u"deg",    u"det",
    u"dim",    u"exp",    u"gcd",    u"hom", u"inf", u"ker",  u"lg",   u"lim",  u"liminf", u"limsup", u"ln",
    u"log",    u"max",    u"min",    u"Pr",  u"sec", u"sin",  u"sinh", u"sup",  u"tan",    u"tanh"};

inline bool IsOperatorName(std::u16string_view letters) {
  return std::find(kOperatorNames.begin(), kOperatorNames.end(), letters) != kOperatorNames.end();
}

constexpr bool IsAsciiLetter(char16_t code) {
  return (code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z');
}

}  // namespace vellumite
