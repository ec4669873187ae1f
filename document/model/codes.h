/*
 * Divides the 16-bit code space into fixed ranges, so that a cell's role follows from comparing
 * its code alone. Atoms lie below 60301, openers, accents and drawn markers in 60301..60510, and
 * closers in 61301..61510, with LineEnd outside them all. An opener and its closer differ by a
 * constant, which lets matching code compute one from the other without a table. The predicates at
 * the end test these ranges and are constexpr, so they can also be used in constant expressions.
 */
#pragma once
// Cell codes: ordinary UTF-16 characters and the private codes the letter
// engine assigns itself. The ranges are fixed; every editing operation tests
// them.

#include <cstdint>

namespace vellumite {

using CellCode = uint16_t;

// Classes of codes.
inline constexpr CellCode Placeholder = 1;     // an empty slot
inline constexpr CellCode kFirstOrdinary = 2;  // ordinary characters 2..60000
inline constexpr CellCode kLastOrdinary = 60000;
inline constexpr CellCode kFirstSymbolGlyph = 60101;  // symbols drawn by the program
// 60200, between the symbols and the delimiters, belongs to neither class.
inline constexpr CellCode kLastSymbolGlyph = 60199;
inline constexpr CellCode kFirstDelimiter = 60201;  // stretchable bracket shapes
inline constexpr CellCode kLastDelimiter = 60223;
inline constexpr CellCode kFirstOpener = 60301;  // structure openers (and accents, drawn markers)
inline constexpr CellCode kLastOpener = 60510;
// The opener range spans 210 codes, so an offset of 1000 keeps the two ranges apart: 60301 gives
// 61301 and 60510 gives 61510. The closer bounds below must move with the opener bounds and this
// offset.
inline constexpr CellCode kCloserOffset = 1000;  // a closer is its opener + 1000
inline constexpr CellCode kFirstCloser = 61301;
inline constexpr CellCode kLastCloser = 61510;
// Lies above the closer range, so IsAtom, IsOpener and IsCloser are all false for it and a scan
// has to test for it by name.
inline constexpr CellCode LineEnd = 62004;  // 0xF234, the last cell of every line

// Structure markers.
inline constexpr CellCode BracketOpen = 60301;
// Each element has its own pair; the delimiters stand between the elements, directly inside the
// bracket structure.
inline constexpr CellCode ElementOpen = 60302;
inline constexpr CellCode ElementClose = 61302;
inline constexpr CellCode BracketClose = 61301;
inline constexpr CellCode DecorOpen = 60351;
// The over, base and under parts are slots with their own pairs, whereas an accent is a single
// cell without a closer.
inline constexpr CellCode OverOpen = 60352;
inline constexpr CellCode OverClose = 61352;
inline constexpr CellCode BaseOpen = 60353;
inline constexpr CellCode BaseClose = 61353;
inline constexpr CellCode UnderOpen = 60354;
inline constexpr CellCode UnderClose = 61354;
inline constexpr CellCode DecorClose = 61351;
inline constexpr CellCode FractionOpen = 60401;
inline constexpr CellCode NumeratorOpen = 60402;
inline constexpr CellCode NumeratorClose = 61402;
inline constexpr CellCode DenominatorOpen = 60403;
inline constexpr CellCode DenominatorClose = 61403;
inline constexpr CellCode FractionClose = 61401;
inline constexpr CellCode RootOpen = 60411;
inline constexpr CellCode RootIndexOpen = 60412;
inline constexpr CellCode RootIndexClose = 61412;
inline constexpr CellCode RadicandOpen = 60413;
inline constexpr CellCode RadicandClose = 61413;
// Numbered among the openers although nothing closes it, so IsOpener has to exclude it by name, as
// it does Rule.
inline constexpr CellCode RadicalSign = 60414;  // drawn, no closer
inline constexpr CellCode Rule = 60415;         // drawn bar, no closer
inline constexpr CellCode RootClose = 61411;
inline constexpr CellCode IndicesOpen = 60421;
inline constexpr CellCode SuperscriptOpen = 60422;
inline constexpr CellCode SuperscriptClose = 61422;
inline constexpr CellCode SubscriptOpen = 60423;
inline constexpr CellCode SubscriptClose = 61423;
inline constexpr CellCode IndicesClose = 61421;
inline constexpr CellCode MatrixOpen = 60431;
// Entries stand inside columns, so a matrix is stored column by column, not row by row.
inline constexpr CellCode ColumnOpen = 60432;
inline constexpr CellCode ColumnClose = 61432;
inline constexpr CellCode EntryOpen = 60433;
inline constexpr CellCode EntryClose = 61433;
inline constexpr CellCode MatrixClose = 61431;
inline constexpr CellCode UpperIndexOpen = 60481;
inline constexpr CellCode UpperIndexClose = 61481;
inline constexpr CellCode LowerIndexOpen = 60491;
inline constexpr CellCode LowerIndexClose = 61491;
// A zone's markers obey the same offset as a structure's, 60502 and 61502, so IsOpener and
// IsCloser accept them and pair matching needs no special case.
inline constexpr CellCode FormulaOpen = 60502;
inline constexpr CellCode FormulaClose = 61502;

// Accent codes: stand in a decoration in place of an over or under part.
inline constexpr CellCode AccentLineOver = 60356;
inline constexpr CellCode AccentLeftArrowOver = 60357;
inline constexpr CellCode AccentRightArrowOver = 60358;
inline constexpr CellCode AccentLeftRightArrowOver = 60359;
// Over and under accents are interleaved: 60356..60359, 60364, 60366 and 60367 go over, while
// 60360..60363 and 60365 go under. One comparison therefore cannot tell the side.
inline constexpr CellCode AccentLineUnder = 60360;
inline constexpr CellCode AccentLeftArrowUnder = 60361;
inline constexpr CellCode AccentRightArrowUnder = 60362;
inline constexpr CellCode AccentLeftRightArrowUnder = 60363;
inline constexpr CellCode AccentBraceOver = 60364;
inline constexpr CellCode AccentBraceUnder = 60365;
inline constexpr CellCode AccentWideHatOver = 60366;
inline constexpr CellCode AccentWideTildeOver = 60367;
// IsAccent and IsOpener both depend on these bounds; an accent numbered outside them would be
// taken for an opener that expects a closer.
inline constexpr CellCode kFirstAccent = 60356;
inline constexpr CellCode kLastAccent = 60367;

// Delimiter glyphs.
inline constexpr CellCode DelimLeftBrace = 60201;
inline constexpr CellCode DelimRightBrace = 60202;
inline constexpr CellCode DelimLeftAngle = 60203;
inline constexpr CellCode DelimRightAngle = 60204;
inline constexpr CellCode DelimLeftFloor = 60205;
inline constexpr CellCode DelimRightFloor = 60206;
inline constexpr CellCode DelimLeftCeiling = 60207;
inline constexpr CellCode DelimRightCeiling = 60208;
inline constexpr CellCode DelimBackslash = 60209;
inline constexpr CellCode DelimLeftSquare = 60210;
inline constexpr CellCode DelimRightSquare = 60211;
inline constexpr CellCode DelimLeftParen = 60212;
inline constexpr CellCode DelimRightParen = 60213;
inline constexpr CellCode DelimBar = 60214;
inline constexpr CellCode DelimDoubleBar = 60215;
inline constexpr CellCode DelimUpArrow = 60216;
inline constexpr CellCode DelimDoubleUpArrow = 60217;
inline constexpr CellCode DelimSlash = 60218;
inline constexpr CellCode DelimUpDownArrow = 60219;
inline constexpr CellCode DelimDoubleUpDownArrow = 60220;
inline constexpr CellCode DelimDownArrow = 60221;
inline constexpr CellCode DelimDoubleDownArrow = 60222;
// Equal to kLastDelimiter, so IsDelimiter accepts it and it can fill a delimiter position like a
// visible glyph.
inline constexpr CellCode DelimEmpty = 60223;

// Symbol glyphs that typed characters stand for in a letter.
inline constexpr CellCode GlyphLess = 60123;
inline constexpr CellCode GlyphGreater = 60125;
inline constexpr CellCode GlyphTilde = 60131;
inline constexpr CellCode GlyphAsterisk = 60142;

// Ordinary characters with a fixed role in the palettes.
inline constexpr CellCode kSmallSquare = 930;  // U+03A2
// These characters lie within 2..60000, so IsOrdinary accepts them and no class test sets them
// apart.
inline constexpr CellCode kDegreeRing = 186;   // U+00BA
inline constexpr CellCode kAngstrom = 506;     // U+01FA
inline constexpr CellCode kHBar = 1115;        // U+045B
inline constexpr CellCode kPartial = 8706;     // U+2202
inline constexpr CellCode kTriangle = 8710;    // U+2206
inline constexpr CellCode kNotEqual = 8800;    // U+2260
inline constexpr CellCode kIdentical = 8801;   // U+2261

// Starts at 2, so Placeholder is not ordinary, although IsAtom accepts it.
constexpr bool IsOrdinary(CellCode c) { return c >= kFirstOrdinary && c <= kLastOrdinary; }
constexpr bool IsSymbolGlyph(CellCode c) { return c >= kFirstSymbolGlyph && c <= kLastSymbolGlyph; }
constexpr bool IsDelimiter(CellCode c) { return c >= kFirstDelimiter && c <= kLastDelimiter; }
constexpr bool IsAccent(CellCode c) { return c >= kFirstAccent && c <= kLastAccent; }
// Wider than the classes together: it also accepts codes in the gaps, such as 60050 and 60200.
// Code that needs a real class must test further, as TypeCode does with IsClassAtom.
constexpr bool IsAtom(CellCode c) { return c != 0 && c < kFirstOpener; }
// True for accents, RadicalSign and Rule as well; use IsOpener where a matching closer is
// expected.
constexpr bool IsOpenerRange(CellCode c) { return c >= kFirstOpener && c <= kLastOpener; }
// An opener that has a closer: the opener range without accents and drawn markers.
constexpr bool IsOpener(CellCode c) {
  return IsOpenerRange(c) && !IsAccent(c) && c != RadicalSign && c != Rule;
}
// A plain range test: 61415 passes, although Rule, 1000 below it, has no closer.
constexpr bool IsCloser(CellCode c) { return c >= kFirstCloser && c <= kLastCloser; }
// The argument is not checked, so the result is a closer only when IsOpener holds: FractionOpen
// 60401 gives 61401. The cast is needed because the addition is done in int.
constexpr CellCode CloserOf(CellCode opener) { return static_cast<CellCode>(opener + kCloserOffset); }
// The inverse, meaningful only for closers: 61502 gives 60502, while a code below 1000 wraps
// around, 5 becoming 64541.
constexpr CellCode OpenerOf(CellCode closer) { return static_cast<CellCode>(closer - kCloserOffset); }

}  // namespace vellumite
