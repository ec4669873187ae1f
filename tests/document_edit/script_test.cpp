/*
 * Holds the one test body that the script tables of the other test files instantiate.
 */
#include "tests/document_edit/script.h"

namespace vellumite::test {
namespace {

TEST_P(ScriptTest, EndsWithTheExpectedLetter) {
  const Script& script = GetParam();
  EXPECT_EQ(RunScript(script), Normalised(script.expected)) << "start: " << script.start;
}

}  // namespace
}  // namespace vellumite::test
