// Every spelling, delimiter, accent and structure the editor can produce must
// be TeX that compiles: each letter here is written as a .tex file and run
// through pdflatex, which stops at the first error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tex/code_builders.h"
#include "tex/tex_document.h"
#include "tex/tex_export.h"
#include "text/errors.h"

// POSIX leaves this declaration to the program. RunQuietly hands it on, so the programs it starts
// see the same environment as the test.
extern char** environ;

namespace vellumite {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Both ends are included, and `between` follows the last code too. With the default space each
// code stands apart; with an empty one the codes touch.
std::u16string Range(CellCode first, CellCode last, std::u16string_view between = u" ") {
  std::u16string codes;
  for (CellCode code = first; code <= last; ++code) {
    codes += C(code);
    codes += between;
  }
  return codes;
}

// Text on a line of its own, the same inside a zone within text, and as a
// display zone.
std::u16string InEveryMode(const std::u16string& codes) {
  // The text around the second zone keeps it inline; the third fills its line, which is what makes
  // it a display.
  return codes + LE + u"In a zone " + Zone(codes) + u" and after." + LE + Zone(codes) + LE;
}

std::u16string OrdinaryCharacters() {
  std::u16string codes = Range(33, 126, u"");
  codes += u" \u00a7 \u00ba \u01fa \u045b \u2202 \u2206 \u2260 \u2261 ";
  // The first range runs over 930 (U+03A2), which Unicode leaves unassigned; it still has to come
  // out as something TeX accepts.
  codes += Range(913, 937) + Range(945, 969);  // what the Greek layer types
  return InEveryMode(codes);
}

std::u16string Symbols() { return InEveryMode(Range(kFirstSymbolGlyph, kLastSymbolGlyph)); }

std::u16string Delimiters() {
  std::u16string codes = InEveryMode(Range(kFirstDelimiter, kLastDelimiter));
  for (CellCode left = kFirstDelimiter; left <= kLastDelimiter; ++left) {
    // Runs backwards while left runs forwards: first + 1 is paired with last - 1. So each
    // delimiter is tried on both sides, and mostly with a partner of another kind.
    const CellCode right = static_cast<CellCode>(kLastDelimiter - (left - kFirstDelimiter));
    codes += u"Frames " +
             Zone(Bracket({left, right}, {u"x"}) + Bracket({left, DelimBar, right}, {u"a", u"b"}) +
                  Matrix(left, right, {{u"a", u"c"}, {u"b", u"d"}})) +
             LE;
  }
  return codes;
}

std::u16string Accents() {
  std::u16string codes;
  for (CellCode accent = kFirstAccent; accent <= kLastAccent; ++accent) {
    // Decides which argument of Decor takes the accent. The brace is compared by itself, because
    // the range ends at the left-right arrow.
    const bool under =
        (accent >= AccentLineUnder && accent <= AccentLeftRightArrowUnder) || accent == AccentBraceUnder;
    codes += u"Accent " + Zone(under ? Decor({}, u"x+y", C(accent)) : Decor(C(accent), u"x+y")) + LE;
  }
  // A group over, a group under, both at once, and an accent over combined with one under.
  codes += u"Sets " +
           Zone(Decor(OverGroup(u"a"), u"b") + Decor({}, u"b", UnderGroup(u"n")) +
                Decor(OverGroup(u"o"), u"b", UnderGroup(u"u")) +
                Decor(C(AccentLineOver), u"b", C(AccentBraceUnder))) +
           LE;
  // Decorations inside the base, the over part and the under part of others, so the commands nest
  // in each argument.
  codes +=
      Zone(Decor(C(AccentWideHatOver), Decor(OverGroup(Decor(C(AccentLineOver), u"k")), Frac(u"1", u"x")),
                 UnderGroup(Decor({}, u"i", C(AccentLineUnder))))) +
      LE;
  return codes;
}

std::u16string Structures() {
  const std::u16string alpha = u"\u03b1";
  std::u16string codes;
  codes += Zone(Frac(u"1", u"2")) + LE;
  // A slot holding just the Placeholder counts as empty, so these become commands with empty
  // groups, which TeX must accept as well.
  codes += u"Empty slots " + Zone(Frac(P, P) + Root(P, P) + Sup(P) + Sub(P) + Indices(P, P)) + LE;
  codes += u"Roots " + Zone(Root(P, u"x") + Root(u"3", u"x+1") + Root(Frac(u"1", u"n"), Sup(u"2"))) + LE;
  // Each zone opens with a script whose base is the character before the zone: a letter, a Greek
  // letter, a backslash and a symbol. That character has to move into the formula in its math
  // spelling.
  codes += u"Scripts x" + Zone(Sup(u"2")) + u" and " + alpha + Zone(Sub(u"i")) + u" and \\" +
           Zone(Indices(u"2", u"k")) + u" and " + C(60199) + Zone(Sup(u"n")) + LE;
  // Touching zones run together into one formula, also when one of them holds a Placeholder or
  // nothing.
  codes += u"Touching " + Zone(u"a") + Zone(u"b") + Zone(P) + Zone(u"") + u" zones" + LE;
  codes += Zone(u"a") + Zone(u"b") + LE;
  codes += Zone(u"x") + u" opens the letter again" + LE + LE + LE;
  // An empty zone alone on its line.
  codes += Zone(u"") + LE;
  // The columns {a, c, e} and {b, d, 1/f} make three rows of two entries. The second matrix has
  // another matrix as an entry, so row breaks of the inner one stand within a cell of the outer
  // one.
  codes +=
      u"Matrices " +
      Zone(Matrix(DelimLeftParen, DelimRightParen, {{u"a", u"c", u"e"}, {u"b", u"d", Frac(u"1", u"f")}}) +
           Matrix(DelimBar, DelimBar,
                  {{Matrix(DelimLeftSquare, DelimRightSquare, {{u"x"}, {u"y"}}), u"z"}, {u"u", Sup(u"v")}})) +
      LE;
  codes += u"Deep " + Zone(u"e" + Sup(Root(P, Frac(u"a" + Sub(u"1"), Decor(C(AccentLineOver), u"b"))))) + LE;
  codes += u"Brackets " +
           Zone(Bracket({DelimLeftParen, DelimRightParen}, {Frac(u"1", u"2")}) +
                Bracket({DelimEmpty, DelimBar, DelimEmpty}, {u"a", u"b"})) +
           LE;
  return codes;
}

// Every spelled code as the base of scripts: before a zone that starts with a
// script (the code joins the formula), and inside a zone.
std::u16string BeforeScripts() {
  std::u16string all = Range(33, 126, u"") + u"\u00a7\u00ba\u01fa\u045b\u2202\u2206\u2260\u2261";
  all += Range(913, 969, u"") + Range(kFirstSymbolGlyph, kLastSymbolGlyph, u"") +
         Range(kFirstDelimiter, kLastDelimiter, u"");
  std::u16string text;
  std::u16string zone;
  // The space after each zone keeps the next base from touching it, so every script gets exactly
  // the one code before it. Spellings that contain a superscript themselves, such as primes, are
  // the hard case here: TeX stops with a double superscript error if another one follows directly.
  for (const char16_t code : all) {
    text += C(code) + Zone(Sup(u"2")) + u" " + C(code) + Zone(Indices(u"a", u"b")) + u" ";
    zone += C(code) + Sup(u"2") + C(code) + Sub(u"i") + C(code) + Indices(u"a", u"b") + u" ";
  }
  return text + LE + u"In a zone " + Zone(zone) + LE;
}

// Text the fonts of the preamble cannot all set, in text and in zones: the
// file must still compile.
std::u16string BeyondLatin() {
  std::u16string codes = Range(0xa0, 0x17f, u"");  // Latin-1 and Latin Extended-A, some set with accents
  codes +=
      u" Gr\u00fc\u00dfe, \u03bb\u03cc\u03b3\u03bf\u03c2, \u041f\u0440\u0438\u0432\u0435\u0442, "
      u"\u4e2d\u6587, \u20ac\u2013\u201c\u201d\u2026 ";
  // The first two units are the surrogate pair of U+1D400; 0xd800 is followed by a space and so
  // has no partner.
  codes += C(0xd835) + C(0xdc00) + u" " + C(0xd800) + u" " + C(0xe000) +
           u" ";                                                      // astral, lone surrogate, private use
  codes += u"a\tb" + C(2) + C(12) + C(27) + C(127) + C(0x85) + u"c";  // control characters
  return InEveryMode(codes);
}

// Bracket structures stretch with \\left, \\middle and \\right: every
// delimiter as a separator, nested, in entries and under scripts; matrices
// aligned to one side; text commands followed by a word space.
std::u16string Stretching() {
  std::u16string codes = u"Separators ";
  std::u16string zone;
  // Each delimiter in turn stands between a tall fraction and a letter, so it has to be one that
  // \middle can stretch.
  for (CellCode middle = kFirstDelimiter; middle <= kLastDelimiter; ++middle)
    zone += Bracket({DelimLeftAngle, middle, DelimRightAngle}, {Frac(u"a", u"b"), u"c"});
  codes += Zone(zone) + LE;
  // Also covers a bracket structure without elements, a script whose base is a whole bracket
  // structure, and matrices with one empty delimiter, where TeX still needs both \left and \right.
  codes += u"Nested " +
           Zone(Bracket({DelimLeftParen, DelimRightParen},
                        {Bracket({DelimEmpty, DelimBar, DelimEmpty}, {Frac(u"1", u"2"), u"x"})}) +
                Sup(u"2") + C(BracketOpen) + C(DelimLeftBrace) + C(DelimRightBrace) + C(BracketClose) +
                Matrix(DelimEmpty, DelimBar,
                       {{Bracket({DelimLeftAngle, DelimRightAngle}, {u"x"}), u"333"}, {u"22", u"4"}}) +
                Matrix(DelimLeftSquare, DelimEmpty, {{u"1", u"333"}, {Frac(u"2", u"3"), u"4"}})) +
           LE;
  // Compiling does not show whether the spaces survive; to_tex_test.cpp compares that text
  // exactly.
  codes += u"a \\ b \u00a7 c " + C(60123) + u" d " + C(60125) + u" e " + C(60142) + u" f " + C(60143) +
           u" g " + C(DelimLeftAngle) + u" h" + LE;
  return codes;
}

// More columns than TeX's matrix environment holds by default.
std::u16string WideMatrix() {
  std::vector<std::vector<std::u16string>> columns;
  // The matrix environment of amsmath takes 10 columns unless its MaxMatrixCols counter is raised;
  // 14 would stop pdflatex with an extra alignment tab error.
  for (int column = 0; column < 14; ++column) columns.push_back({u"a", u"b"});
  return u"Wide " + Zone(Matrix(DelimLeftParen, DelimRightParen, columns)) + LE;
}

// The name is both the trace label and the stem of the .tex, .log and .pdf files, so it must be
// unique and usable as a file name.
struct Letter {
  const char* name;
  std::u16string codes;
};

// Runs a program without a shell, its output thrown away; its exit status,
// or -1 when it could not be started.
int RunQuietly(std::vector<std::string> arguments) {
  // The pointers borrow the strings' own buffers, so `arguments` must stay unchanged until the
  // spawn. It must not be empty either, since argv[0] names the program.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With no input to read, a program that asks a question gets end of file instead of waiting for
  // the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Searches PATH for a name without a slash, and returns an error number itself instead of
  // setting errno.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A program ended by a signal has no exit status and gives -1 as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// nonstopmode keeps TeX from prompting, and -halt-on-error makes the first error end the run with
// a nonzero status. The output directory puts the .log and .pdf beside the .tex file, where the
// tests look for them.
int RunPdfLaTeX(const fs::path& directory, const fs::path& file) {
  return RunQuietly({"pdflatex", "-interaction=nonstopmode", "-halt-on-error", "-no-shell-escape",
                     "-output-directory=" + directory.string(), file.string()});
}

std::string ErrorsOf(const fs::path& log) {
  std::ifstream in(log);
  std::ostringstream errors;
  std::string line;
  int following = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '!') following = 4;
    if (following > 0) {
      errors << line << "\n";
      --following;
    }
  }
  return errors.str();
}

TEST(TeXDocument, EveryLetterCompilesWithPdfLaTeX) {
  // The process id keeps test programs running at the same time out of each other's files.
  const fs::path directory = fs::temp_directory_path() / ("vellumite-tex-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const std::vector<Letter> letters = {
      {"characters", OrdinaryCharacters()}, {"symbols", Symbols()},
      {"delimiters", Delimiters()},         {"accents", Accents()},
      {"structures", Structures()},         {"before-scripts", BeforeScripts()},
      {"beyond-latin", BeyondLatin()},      {"wide-matrix", WideMatrix()},
      {"stretching", Stretching()},
  };
  for (const Letter& letter : letters) {
    SCOPED_TRACE(letter.name);
    const fs::path file = directory / (std::string(letter.name) + ".tex");
    WriteTeXFile(file.string(), letter.codes);
    const int status = RunPdfLaTeX(directory, file);
    if (status == -1) GTEST_SKIP() << "pdflatex cannot be run here";
    // EXPECT, not ASSERT, so one failing letter does not hide the results of the next.
    EXPECT_EQ(status, 0) << ErrorsOf(directory / (std::string(letter.name) + ".log"));
    // Checked separately because pdflatex also exits with 0 when it has put out no page.
    EXPECT_TRUE(fs::exists(directory / (std::string(letter.name) + ".pdf")));
  }
  fs::remove_all(directory);
}

TEST(TeXDocument, HoldsPreambleTextAndEnd) {
  const std::u16string codes = u"a" + Zone(Sup(u"2")) + LE;
  const std::u16string document = TeXDocument(codes);
  // The expected preamble is computed from the same codes, so this test holds whatever packages it
  // loads and only fixes the order of the parts.
  const std::u16string preamble = TeXPreamble(codes, ToTeX(codes));
  EXPECT_EQ(document.substr(0, preamble.size()), preamble);
  EXPECT_TRUE(preamble.ends_with(u"\\begin{document}\r\n"));
  EXPECT_NE(document.find(u"$a^{2}$\r\n"), std::u16string::npos);
  EXPECT_TRUE(document.ends_with(u"\\end{document}\r\n"));
}

TEST(TeXDocument, WriteToAMissingDirectoryRaisesTheCreateError) {
  try {
    WriteTeXFile("/nonexistent-vellumite-dir/letter.tex", LE);
    FAIL() << "no error raised";
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileOpen);
    EXPECT_EQ(error.FileName(), "/nonexistent-vellumite-dir/letter.tex");
  }
}

// On Linux /dev/full opens normally but every write fails for lack of space, which gets past the
// open error to the write error. The text is short, so a buffered writer may meet the failure only
// when it flushes or closes.
TEST(TeXDocument, AFailingWriteRaisesTheWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  try {
    WriteTeXFile("/dev/full", LE);
    FAIL() << "no error raised";
  } catch (const SExceptionIO& error) {
    EXPECT_EQ(error.Code(), kErrorFileWrite);
  }
}

// A Russian letter: its words in text and in a zone come out of pdflatex
// as Cyrillic text of the PDF, not as boxed question marks or font codes.
TEST(TeXDocument, RussianLetterPrintsItsCyrillicWords) {
  const fs::path directory = fs::temp_directory_path() / ("vellumite-tex-ru-" + std::to_string(getpid()));
  fs::create_directories(directory);
  const fs::path file = directory / "russian.tex";
  WriteTeXFile(file.string(), u"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440! " +
                                  Zone(u"x \u0435\u0441\u043b\u0438 y>0") + LE);
  const int status = RunPdfLaTeX(directory, file);
  if (status == -1) GTEST_SKIP() << "pdflatex cannot be run here";
  // ASSERT here, because without a PDF there is nothing to extract.
  ASSERT_EQ(status, 0) << ErrorsOf(directory / "russian.log");
  const fs::path text = directory / "russian.txt";
  if (RunQuietly({"pdftotext", "-enc", "UTF-8", (directory / "russian.pdf").string(), text.string()}) == -1)
    GTEST_SKIP() << "pdftotext cannot be run here";
  std::ifstream in(text);
  const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The words are searched one by one, since extracted text may break lines and space words
  // differently from the source. The third comes from inside the zone.
  EXPECT_NE(printed.find("\u041f\u0440\u0438\u0432\u0435\u0442"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\u043c\u0438\u0440"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\u0435\u0441\u043b\u0438"), std::string::npos) << printed;
  fs::remove_all(directory);
}

}  // namespace
}  // namespace vellumite
