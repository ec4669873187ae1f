/*
 * Checks that Guarded reports success as true, turns an exception into false and a pending fatal
 * error, and refuses further work until TakeFatalError hands that error over and clears the state.
 */
#include "widgets/error_boundary.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/ui_application.h"
#include "text/errors.h"

namespace vellumite {
namespace {

TEST(ErrorBoundary, TheFirstErrorIsKeptWithItsText) {
  TestApplication();
  EXPECT_TRUE(Guarded([] {}));
  EXPECT_FALSE(FatalErrorPending());
  EXPECT_FALSE(Guarded([] { RaiseFileError(kErrorFileFormat, "/data/main/inbox.fpf"); }));
  EXPECT_FALSE(Guarded([] { throw std::runtime_error("second"); }));
  ASSERT_TRUE(FatalErrorPending());
  // Later work is not run once the client is on its way out.
  bool ran = false;
  EXPECT_FALSE(Guarded([&] { ran = true; }));
  EXPECT_FALSE(ran);
  const std::exception_ptr error = TakeFatalError();
  EXPECT_FALSE(FatalErrorPending());
  const QString text = ErrorMessageText(error);
  EXPECT_FALSE(text.isEmpty());
  // The text must match a file error built with the same code and path, which shows that "second"
  // did not replace the first error.
  EXPECT_EQ(text,
            QString::fromStdU16String(SExceptionIO(kErrorFileFormat, "/data/main/inbox.fpf").ErrorText()));
  EXPECT_EQ(ErrorMessageText(std::make_exception_ptr(std::runtime_error("plain"))), QStringLiteral("plain"));
}

}  // namespace
}  // namespace vellumite
