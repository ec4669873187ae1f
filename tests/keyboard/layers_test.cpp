// The layers: Ctrl commands, the Greek letters under Alt, the symbol
// mnemonics under Ctrl + Alt and the structure keys under Caps Lock.

#include <gtest/gtest.h>

#include <map>

#include "document/model/code_string.h"
#include "tests/document_edit/script.h"
#include "tests/keyboard/key_script.h"
#include "tests/support/key_scripts.h"

namespace vellumite::test {
namespace {

using KeyCase = KeyScript;

// GoogleTest appends this name to the name of the test, so the names within one table must be
// unique and made of letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; }

// One body serves the four script tables below. A row holds all that a case needs, so a new case
// is a new row in its table.
class LayerTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(LayerTest, GivesTheLetter) {
  const KeyCase& c = GetParam();
  FakeHost host(c.start);
  // PlayKeys resets the shared keyboard before it starts, so a row that fails with keys still held
  // does not spoil the next one.
  PlayKeys(host, c.keys);
  EXPECT_EQ(Marked(host), Normalised(c.expected)) << c.keys;
  EXPECT_EQ(BrokenRule(*host.ctx), "");
  // Every sequence leaves the keyboard at rest once its keys are up.
  EXPECT_EQ(Keyboard::Shared().AreaLayer(), 0) << c.keys;
  // Panel 0 means none. A row whose layer is still shown when its script ends fails here, so a
  // script has to release the modifiers it holds.
  EXPECT_EQ(host.panel, 0) << c.keys;
  EXPECT_FALSE(host.grabbed) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(Greek, LayerTest, ::testing::ValuesIn(kGreekScripts), CaseName);

INSTANTIATE_TEST_SUITE_P(Symbols, LayerTest, ::testing::ValuesIn(kSymbolScripts), CaseName);

INSTANTIATE_TEST_SUITE_P(CapsLock, LayerTest, ::testing::ValuesIn(kCapsLockScripts), CaseName);

INSTANTIATE_TEST_SUITE_P(Commands, LayerTest, ::testing::ValuesIn(kCommandScripts), CaseName);

// The keys that give a normalised mnemonic character.
std::string KeysOf(std::string_view mnemonic) {
  // A normalised character is often not the one on its key: '.' is the Down key, while the full
  // stop key gives '>'; '*' is the numeric-pad multiply.
  static const std::map<char, std::string> kKeys = {
      {'*', "Mul"}, {'{', "Left"}, {'^', "Up"}, {'}', "Right"}, {'.', "Down"},
      {':', ";"},   {'=', "="},    {'<', ","},  {'-', "-"},     {'>', "."},
      {'~', "`"},   {'[', "["},    {'|', "\\"}, {']', "]"},     {'\'', "'"},
  };
  std::string keys;
  for (char c : mnemonic) {
    // Mnemonics hold letters in lower case, but the script names a letter key in upper case.
    if (c >= 'a' && c <= 'z') {
      keys += static_cast<char>(c - 'a' + 'A');
    } else if (c >= '0' && c <= '9') {
      keys += c;
    } else {
      // at() throws for a character without an entry, so a new mnemonic character fails the test
      // until its key is added above.
      keys += kKeys.at(c);
    }
    // The space ends the token, also after the last key, so that a caller can append its releases
    // directly: "o:" becomes "O ; " and then "-Ctrl -Alt" follows.
    keys += ' ';
  }
  return keys;
}

TEST(SymbolMnemonics, EverySymbolTypesItsCode) {
  int symbols = 0;
  for (const Mnemonic& m : SymbolMnemonics()) {
    if (m.kind != MnemonicKind::Symbol) continue;
    ++symbols;
    FakeHost host("$(x‸)");
    // The keys come up one by one before the modifiers do, so the symbol is inserted from the
    // collected sequence and not from keys still held.
    PlayKeys(host, "+Ctrl +Alt " + KeysOf(m.keys) + "-Ctrl -Alt");
    EXPECT_EQ(Marked(host), Normalised("$(x{" + std::to_string(m.code) + "}‸)")) << "mnemonic " << m.keys;
  }
  // The count pins the size of the table: a symbol lost, added or given another kind shows here
  // even if the remaining ones type correctly.
  EXPECT_EQ(symbols, 111);
}

// Inverts NormaliseSymbolKey by trying the key codes, then looks the resulting keys up again, so
// the table, the normalising and the search are checked against one another.
TEST(SymbolMnemonics, EveryMnemonicIsFoundByItsOwnKeysAndNoneTwice) {
  std::map<std::string, int> seen;
  for (const Mnemonic& m : SymbolMnemonics()) {
    // A new map entry starts at 0, so the first sight of a mnemonic gives 1 and a duplicate gives
    // 2, which fails.
    EXPECT_EQ(++seen[std::string(m.keys)], 1) << m.keys;
    std::vector<KeyCode> keys;
    for (char c : m.keys) {
      // Every normalised character comes from exactly one key.
      KeyCode found = 0;
      // Found stays 0 until a key matches; a second match finds it already set and is reported as
      // ambiguous.
      for (int key = 0; key < 256; ++key) {
        if (NormaliseSymbolKey(static_cast<KeyCode>(key)) == c) {
          EXPECT_EQ(found, 0) << "two keys give " << c;
          found = static_cast<KeyCode>(key);
        }
      }
      keys.push_back(found);
    }
    // The addresses are compared, not the contents: the search has to answer this very entry of
    // the table, so a copy or an equal entry elsewhere would fail.
    EXPECT_EQ(FindMnemonic(keys), &m) << m.keys;
  }
}

// The rows hold just the keys pressed inside the layer. The expected caret stands in the slot to
// be filled first, which need not be the first slot: S Q gives R(?|‸?). A selection becomes the
// content of the first slot, as in F(ab‸|?).
const KeyCase kStructures[] = {
    {"f", "$(x‸)", "F", "$(xF(‸?|?))"},
    {"sq", "$(x‸)", "S Q", "$(xR(?|‸?))"},
    {"ti", "$(x‸)", "T I", "$(x^(‸?))"},
    {"bi", "$(x‸)", "B I", "$(x_(‸?))"},
    {"tbi", "$(x‸)", "T B I", "$(xS(‸?|?))"},
    {"te", "$(x‸)", "T E", "$(xD(?|‸?|))"},
    {"be", "$(x‸)", "B E", "$(xD(|‸?|?))"},
    {"tbe", "$(x‸)", "T B E", "$(xD(?|‸?|?))"},
    {"br", "$(x‸)", "B R", "$(xB[()](‸?))"},
    {"m", "$(x‸)", "M", "$(xM[()](‸?,?;?,?))"},
    {"eq", "$(x‸)", "E Q", "$(xM[{.](‸?;?))"},
    {"eqs", "$(x‸)", "E Q S", "$(xM[[.](‸?;?))"},
    {"AroundASelection", "$(«ab»‸)", "F", "$(F(ab‸|?))"},
};

class StructureKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(StructureKeyTest, InsertsItsStructure) {
  const KeyCase& c = GetParam();
  FakeHost host(c.start);
  // The modifiers are added here, so a row of kStructures must not contain them, unlike the rows
  // of the LayerTest tables.
  PlayKeys(host, "+Ctrl +Alt " + c.keys + " -Ctrl -Alt");
  EXPECT_EQ(Marked(host), Normalised(c.expected));
  EXPECT_EQ(BrokenRule(*host.ctx), "");
}
INSTANTIATE_TEST_SUITE_P(Structures, StructureKeyTest, ::testing::ValuesIn(kStructures), CaseName);

// A quick chord lets Ctrl and Alt go before the key (xdotool's ctrl+alt+f
// does): the keys still down when the layer ends are its sequence, in the
// order they went down; an auto-repeated key counts once.
TEST(SymbolMnemonics, KeysStillDownWhenTheLayerEndsAreTaken) {
  struct Chord {
    std::string keys;
    std::string expected;
    std::string thenA;  // after A typed: plain typing again
  };
  const Chord kChords[] = {
      {"+Ctrl +Alt +F -Ctrl -Alt -F", "$(xF(‸?|?))", "$(xF(a‸|?))"},
      {"+Ctrl +Alt +F -Alt -Ctrl -F", "$(xF(‸?|?))", "$(xF(a‸|?))"},
      {"+Alt +Ctrl +F -Ctrl -F -Alt", "$(xF(‸?|?))", "$(xF(a‸|?))"},
      {"+Ctrl +Alt +O +I -Ctrl -Alt -I -O", "$(x{60174}‸)", "$(x{60174}a‸)"},
      {"+Ctrl +Alt O +I -Ctrl -Alt -I", "$(x{60174}‸)", "$(x{60174}a‸)"},
      {"+Ctrl +Alt +O +O +O -O -Ctrl -Alt", "$(x{60152}‸)", "$(x{60152}a‸)"},
      {"+Ctrl +Alt +O +O -Ctrl -Alt -O", "$(x{60152}‸)", "$(x{60152}a‸)"},
  };
  for (const Chord& c : kChords) {
    FakeHost host("$(x‸)");
    PlayKeys(host, c.keys);
    EXPECT_EQ(Marked(host), Normalised(c.expected)) << c.keys;
    EXPECT_EQ(Keyboard::Shared().ShownLayer(), 0) << c.keys;
    // MoreKeys rather than PlayKeys: a reset here would hide a layer or a sequence left over from
    // the chord, which would otherwise swallow the A.
    MoreKeys(host, "A");
    EXPECT_EQ(Marked(host), Normalised(c.thenA)) << c.keys;
  }
}

TEST(SymbolMnemonics, TheDigitKeysInsertTheirAccents) {
  // A digit alone puts its accent over; the same digit followed by the apostrophe key puts the
  // matching one under.
  const std::pair<std::string, CellCode> kAccents[] = {
      {"1", AccentLineOver},
      {"2", AccentRightArrowOver},
      {"3", AccentLeftArrowOver},
      {"4", AccentLeftRightArrowOver},
      {"5", AccentBraceOver},
      {"6", AccentWideHatOver},
      {"7", AccentWideTildeOver},
      {"1 '", AccentLineUnder},
      {"2 '", AccentRightArrowUnder},
      {"3 '", AccentLeftArrowUnder},
      {"4 '", AccentLeftRightArrowUnder},
      {"5 '", AccentBraceUnder},
  };
  for (const auto& [keys, accent] : kAccents) {
    FakeHost host("$(‸)");
    PlayKeys(host, "+Ctrl +Alt " + keys + " -Ctrl -Alt");
    // The expected letter comes from calling the editing function directly on a second host, so
    // this test checks the choice of accent and not the shape it has in the letter.
    FakeHost direct("$(‸)");
    // A lone digit is one character long, while "1 '" is three, which tells the accents over from
    // those under.
    if (keys.size() == 1) {
      InsertAccentOver(*direct.ctx, accent);
    } else {
      InsertAccentUnder(*direct.ctx, accent);
    }
    EXPECT_EQ(Marked(host), Marked(direct)) << keys;
    // Without this check the test would pass if neither the keys nor the direct call inserted
    // anything.
    EXPECT_NE(Marked(host), "$(‸)") << keys;
  }
}

TEST(GreekLetters, EveryKeyGivesItsLetterInAlphabetOrder) {
  // U+03A2 is an unassigned code point. It holds the place of the final sigma, which has no
  // capital, so that both strings have 25 entries and one index serves capitals and smalls.
  const std::u16string capitals = u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡ\u03a2ΣΤΥΦΧΨΩ";
  const std::u16string smalls = u"αβγδεζηθικλμνξοπρςστυφχψω";
  // This has to stop the test: with more keys than letters the loop would index past the end of
  // both strings.
  ASSERT_EQ(GreekKeys().size(), 25u);
  for (size_t i = 0; i < GreekKeys().size(); ++i) {
    EXPECT_EQ(GreekLetter('G', GreekKeys()[i]), capitals[i]);
    EXPECT_EQ(GreekLetter('S', GreekKeys()[i]), smalls[i]);
  }
  // No letter comes without a prefix, without a key, or under a prefix other than the two used
  // above.
  EXPECT_EQ(GreekLetter(0, 'A'), std::nullopt);
  EXPECT_EQ(GreekLetter('G', 0), std::nullopt);
  EXPECT_EQ(GreekLetter('H', 'A'), std::nullopt);
}

// Puts the caret on the first cell holding the code.
void CaretOn(FakeHost& host, CellCode code) {
  // Searches just the first line and sets the column directly, without going through the keys.
  // FAIL returns from this helper alone, so after a miss the calling test goes on with its caret
  // unmoved.
  const Line& line = host.ctx->Doc().lines[0];
  for (uint32_t i = 0; i < line.Count(); ++i) {
    if (line.cells[i].code == code) {
      host.ctx->cursorColumn = static_cast<int32_t>(i);
      return;
    }
  }
  FAIL() << "no cell " << code;
}

TEST(DelimiterChoice, EveryPairExchangesTheFrameDelimiter) {
  for (const DelimiterChoice& choice : DelimiterChoices()) {
    // The side chooses which glyph of the pair is inserted, not which end of the frame changes:
    // the caret is on the left delimiter both times, so with R the right-hand glyph is wanted at
    // that same place.
    for (const char side : {'L', 'R'}) {
      FakeHost host("$(B[()](a))‸");
      CaretOn(host, DelimLeftParen);
      PlayKeys(host, std::string("+Caps ") + side + " " + static_cast<char>(choice.key) + " -Caps");
      const CellCode wanted = side == 'L' ? choice.left : choice.right;
      const std::u16string codes = CodeString(host.ctx->Doc());
      EXPECT_EQ(codes[2], wanted) << side << static_cast<char>(choice.key);
      EXPECT_EQ(BrokenRule(*host.ctx), "");
    }
  }
}

TEST(DelimiterChoice, LThenBOnARoundBracketGivesASquareOneAsOneAction) {
  FakeHost host("$(B[()](a))‸");
  CaretOn(host, DelimLeftParen);
  // Caps Lock is left down so that the letter can be examined between the keys and the release,
  // which is what applies the choice.
  PlayKeys(host, "+Caps");
  EXPECT_EQ(host.panel, layer::Delimiter);
  MoreKeys(host, "L B");
  EXPECT_EQ(CodeString(host.ctx->Doc())[2], DelimLeftParen) << "changed before Caps Lock came up";
  MoreKeys(host, "-Caps");
  EXPECT_EQ(CodeString(host.ctx->Doc())[2], DelimLeftSquare);
  EXPECT_EQ(host.panel, 0);
  // A single Undo has to bring the round bracket back, so the exchange may not be recorded in
  // several steps.
  Undo(*host.ctx);
  EXPECT_EQ(CodeString(host.ctx->Doc())[2], DelimLeftParen);
}

TEST(DelimiterChoice, OtherPairsAndFurtherKeysChangeNothingMore) {
  // A pair key counts only after L or R, and the first pair wins: in "R B A" the B gives the right
  // square bracket and the A is ignored. L alone, or L with a key that names no pair, leaves the
  // bracket as it was.
  const std::pair<std::string, CellCode> kCases[] = {
      {"B A", DelimLeftParen},     {"L J", DelimLeftParen}, {"L", DelimLeftParen},
      {"R B A", DelimRightSquare}, {"L 1", DelimLeftParen},
  };
  for (const auto& [keys, wanted] : kCases) {
    FakeHost host("$(B[()](a))‸");
    CaretOn(host, DelimLeftParen);
    PlayKeys(host, "+Caps " + keys + " -Caps");
    EXPECT_EQ(CodeString(host.ctx->Doc())[2], wanted) << keys;
  }
}

TEST(CapsLock, ThePanelFollowsTheCaretWhileHeld) {
  FakeHost host("$(M[()](‸a))");
  PlayKeys(host, "+Caps");
  EXPECT_EQ(host.panel, layer::Matrix);
  MoreKeys(host, "D");  // the only row: the matrix goes, and with it the layer
  EXPECT_EQ(Marked(host), Normalised("‸"));
  EXPECT_EQ(host.panel, 0);
  MoreKeys(host, "-Caps");
}

TEST(CapsLock, TheLockIsAsBeforeAfterTheRelease) {
  for (const bool lockedBefore : {false, true}) {
    FakeCapsLock lock;
    lock.locked = lockedBefore;
    // The keyboard uses this local object until it is given another, so the nullptr at the end of
    // the loop body must come before the lock goes out of scope.
    Keyboard::Shared().SetCapsLock(&lock);
    FakeHost host("$(M[()](‸a))");
    // The test calls Key itself because the lock has to be toggled just before the press reaches
    // the keyboard.
    Keyboard::Shared().Reset(nullptr);
    lock.locked = !lock.locked;  // the platform toggles it on the press
    Keyboard::Shared().Key(host, vk::CapsLock, true, false);
    Keyboard::Shared().Key(host, 'R', true, false);
    Keyboard::Shared().Key(host, 'R', false, false);
    Keyboard::Shared().Key(host, vk::CapsLock, false, false);
    EXPECT_EQ(lock.locked, lockedBefore);
    // Exactly one write is allowed for the whole press and release, so the lock does not flicker
    // on the way back to its old state.
    EXPECT_EQ(lock.sets, 1);
    // Outside any structure the same.
    FakeHost plain("a‸");
    lock.locked = !lock.locked;
    Keyboard::Shared().Key(plain, vk::CapsLock, true, false);
    Keyboard::Shared().Key(plain, vk::CapsLock, false, false);
    EXPECT_EQ(lock.locked, lockedBefore);
    Keyboard::Shared().SetCapsLock(nullptr);
  }
}

TEST(Panels, CtrlAloneShowsAndHidesTheCommandPanel) {
  FakeHost host("a‸");
  PlayKeys(host, "+Ctrl");
  EXPECT_EQ(host.panel, layer::Command);
  MoreKeys(host, "-Ctrl");
  EXPECT_EQ(host.panels, (std::vector<int32_t>{layer::Command, 0}));
  EXPECT_EQ(Marked(host), Normalised("a‸"));
}

TEST(Panels, AltWhileCtrlIsHeldReplacesTheListByTheSymbolChartAndGrabs) {
  FakeHost host("a‸");
  Keyboard& keyboard = Keyboard::Shared();
  keyboard.Reset(nullptr);
  keyboard.Key(host, vk::Ctrl, true, false);
  keyboard.Key(host, vk::Alt, true, false);
  EXPECT_EQ(host.panels, (std::vector<int32_t>{layer::Command, layer::Symbol}));
  EXPECT_TRUE(host.grabbed);
  // Ctrl is still down, so the command list returns instead of the panel closing, and the grab
  // ends together with the symbol layer.
  keyboard.Key(host, vk::Alt, false, false);
  EXPECT_EQ(host.panel, layer::Command);
  EXPECT_FALSE(host.grabbed);
  keyboard.Key(host, vk::Ctrl, false, false);
  EXPECT_EQ(host.panel, 0);
}

TEST(Panels, AltShowsTheGreekChartAndGrabsNothing) {
  FakeHost host("a‸");
  PlayKeys(host, "+Alt");
  EXPECT_EQ(host.panel, layer::Greek);
  EXPECT_FALSE(host.grabbed);
  MoreKeys(host, "-Alt");
}

// The commands that take the keyboard elsewhere rest the layer at once; the
// scroll commands stay in it until Ctrl goes up (they repeat while it is held).
TEST(Commands, EachWindowCommandClosesThePanelFirstAndSaysWhetherTheFrameGoes) {
  struct Case {
    std::string keys;
    std::string call;
    KeyOutcome outcome;
  };
  // PlayKeys answers the last outcome. Without a release at the end it is that of the command key,
  // which is Closed when the window goes; in the scroll rows it is that of letting Ctrl go.
  const Case kCases[] = {
      {"+Ctrl Enter", "Send", KeyOutcome::Closed},
      {"+Ctrl S", "SaveAs", KeyOutcome::Handled},
      {"+Ctrl Q", "Close", KeyOutcome::Closed},
      {"+Ctrl Del", "Remove", KeyOutcome::Closed},
      {"+Ctrl F5", "EditAddresses", KeyOutcome::Handled},
      {"+Ctrl F6", "FocusSubject", KeyOutcome::Handled},
      {"+Ctrl F7", "EditAttachments", KeyOutcome::Handled},
      {"+Ctrl Up -Ctrl", "ScrollUp", KeyOutcome::Handled},
      {"+Ctrl Down -Ctrl", "ScrollDown", KeyOutcome::Handled},
      {"+Ctrl Left -Ctrl", "ScrollLeft", KeyOutcome::Handled},
      {"+Ctrl Right -Ctrl", "ScrollRight", KeyOutcome::Handled},
  };
  for (const Case& c : kCases) {
    FakeHost host("a‸");
    EXPECT_EQ(PlayKeys(host, c.keys), c.outcome) << c.keys;
    EXPECT_EQ(host.calls, std::vector<std::string>{c.call}) << c.keys;
    EXPECT_EQ(host.panel, 0) << c.keys;
    EXPECT_EQ(Keyboard::Shared().ShownLayer(), 0) << c.keys;
  }
}

TEST(Commands, AScrollCommandRunsAtEveryPressWhileCtrlIsHeld) {
  FakeHost host("a‸");
  // Repeated presses without a release stand for the auto-repeat of a held key.
  PlayKeys(host, "+Ctrl +Down +Down +Down");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ScrollDown", "ScrollDown", "ScrollDown"}));
  EXPECT_EQ(host.panel, layer::Command);
  MoreKeys(host, "-Down -Ctrl");
  EXPECT_EQ(host.panel, 0);
}

// The zoom keys are Ctrl commands like the scroll keys: each press runs,
// the letter is untouched, and the same keys under Ctrl + Alt are still the
// symbol layer's.
TEST(Commands, TheZoomKeysRunAtEveryPressUnderCtrlAndTypeNothing) {
  struct Case {
    std::string keys;
    std::vector<std::string> calls;
    bool header = false;
  };
  const Case kCases[] = {
      {"+Ctrl = = = -Ctrl", {"ZoomIn", "ZoomIn", "ZoomIn"}},
      {"+Ctrl +Shift = -Shift -Ctrl", {"ZoomIn"}},
      {"+Ctrl - - -Ctrl", {"ZoomOut", "ZoomOut"}},
      {"+Ctrl 0 -Ctrl", {"ZoomReset"}},
      {"+Ctrl = - 0 -Ctrl", {"ZoomIn", "ZoomOut", "ZoomReset"}},
      {"+Ctrl = -Ctrl", {"ZoomIn"}, true},
      {"+Ctrl +Alt 0 - -Alt -Ctrl", {}},
      {"+Ctrl +Alt = = -Alt -Ctrl", {}},
  };
  for (const Case& c : kCases) {
    FakeHost host("a‸");
    PlayKeys(host, c.keys, c.header);
    std::vector<std::string> zooms;
    // The log also holds calls such as "Paint", so the zoom calls are picked out before comparing.
    for (const std::string& call : host.calls)
      if (call.rfind("Zoom", 0) == 0) zooms.push_back(call);
    EXPECT_EQ(zooms, c.calls) << c.keys;
    EXPECT_EQ(host.panel, 0) << c.keys;
    // A row without zoom calls must have changed the letter, which proves that the keys reached
    // the symbol layer and were not simply lost.
    if (!c.header && c.calls.empty()) {
      EXPECT_NE(Marked(host), "a‸") << c.keys << ": the symbol layer typed its mnemonic";
    } else {
      EXPECT_EQ(Marked(host), "a‸") << c.keys;
    }
  }
  // While Ctrl is held after a zoom key the command panel stays.
  FakeHost host("a‸");
  PlayKeys(host, "+Ctrl =");
  EXPECT_EQ(host.panel, layer::Command);
  MoreKeys(host, "-Ctrl");
}

TEST(Commands, ASendThatIsRefusedLeavesTheWindow) {
  FakeHost host("a‸");
  host.sendCloses = false;
  EXPECT_EQ(PlayKeys(host, "+Ctrl Enter -Ctrl"), KeyOutcome::Handled);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Send"});
}

TEST(Commands, OnADelimiterGlyphCtrlCommandsDoNothing) {
  FakeHost host("$(B[()](a))‸");
  CaretOn(host, DelimLeftParen);
  PlayKeys(host, "+Ctrl Q A D -Ctrl");
  EXPECT_TRUE(host.calls.empty());
  // Effects on the window and on the letter are checked separately, since a command can show in
  // either.
  EXPECT_EQ(host.ctx->Doc().selection.count, 0);
}

TEST(HeaderFields, CtrlOpensThePanelAndTheFieldKeepsItsOwnKeys) {
  for (const char* keys : {"+Ctrl A", "+Ctrl C", "+Ctrl V", "+Ctrl X", "+Ctrl Y", "+Ctrl Z"}) {
    FakeHost host("a‸");
    EXPECT_EQ(PlayKeys(host, keys, true), KeyOutcome::Default) << keys;
    EXPECT_TRUE(host.calls.empty()) << keys;
    // The panel is gone although Ctrl was never released: handing the key to the field closes it.
    EXPECT_EQ(host.panels, (std::vector<int32_t>{layer::Command, 0})) << keys;
  }
}

TEST(HeaderFields, CtrlQClosesTheWindowAndOtherCtrlKeysNeverReachTheField) {
  FakeHost host("a‸");
  EXPECT_EQ(PlayKeys(host, "+Ctrl Q", true), KeyOutcome::Closed);
  EXPECT_EQ(host.calls, std::vector<std::string>{"Close"});
  FakeHost other("a‸");
  // Handled without any call: a Ctrl key that has no command is swallowed, where Default would
  // pass it to the field.
  EXPECT_EQ(PlayKeys(other, "+Ctrl K", true), KeyOutcome::Handled);
  EXPECT_EQ(PlayKeys(other, "+Ctrl F6", true), KeyOutcome::Handled);
  EXPECT_EQ(other.calls, std::vector<std::string>{"FocusSubject"});
}

TEST(HeaderFields, PlainKeysAreTheField) {
  FakeHost host("a‸");
  EXPECT_EQ(PlayKeys(host, "+Q", true), KeyOutcome::Default);
  EXPECT_EQ(PlayKeys(host, "-Tab", true), KeyOutcome::Handled);
  EXPECT_EQ(host.calls, std::vector<std::string>{"CycleFocus"});
  EXPECT_EQ(Marked(host), Normalised("a‸"));
}

TEST(SharedState, ALayerEnteredInOneWindowHoldsInTheNext) {
  FakeHost first("a‸");
  FakeHost second("$(‸)");
  Keyboard& keyboard = Keyboard::Shared();
  // Key is called directly because a script plays on one host, and here the keys have to change
  // windows halfway.
  keyboard.Reset(nullptr);
  keyboard.Key(first, vk::Ctrl, true, false);
  keyboard.Key(first, vk::Alt, true, false);
  keyboard.Key(second, 'O', true, false);
  keyboard.Key(second, 'O', false, false);
  keyboard.Key(second, 'O', true, false);
  keyboard.Key(second, 'O', false, false);
  // Letting Ctrl go ends the layer, and the symbol goes to the window that receives this release,
  // not to the one where the layer began.
  keyboard.Key(second, vk::Ctrl, false, false);
  // Ctrl is already up while Alt is still down, so this release goes in as a system key.
  keyboard.Key(second, vk::Alt, false, true);
  EXPECT_EQ(Marked(second), Normalised("$({60199}‸)"));
  EXPECT_EQ(Marked(first), Normalised("a‸"));
}

TEST(SharedState, DeactivationRestsEverything) {
  FakeHost host("$(‸)");
  PlayKeys(host, "+Ctrl +Alt O");
  // The modifiers are never released here. Given a host, Reset also closes its panel and ends its
  // grab; the sequence with the O is dropped, not inserted.
  Keyboard::Shared().Reset(&host);
  EXPECT_EQ(host.panel, 0);
  EXPECT_FALSE(host.grabbed);
  EXPECT_TRUE(Keyboard::Shared().Sequence().empty());
}

}  // namespace
}  // namespace vellumite::test
