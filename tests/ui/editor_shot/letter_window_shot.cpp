// Shows a letter window holding formulas on the display and saves what the
// screen shows as a PNG (the path is the first argument; a second one is the
// zoom the letter is shown at).
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "addressbook/address_book.h"
#include "editor/letter_window.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_secrets.h"
#include "platform/freetype/freetype_font_source.h"
#include "render/metrics.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/message.h"
#include "tests/support/notation.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace {

// Stands in for the rest of the program. Closing needs no handling here because main holds the
// window as a local and destroys it at the end of its block.
class Host : public vellumite::LetterWindowHost {
 public:
  void LetterWindowClosed(vellumite::LetterWindow&) override {}
  int LetterZoom() const override { return zoom; }
  int zoom = 1;
};

// A letter as a user writes one: text with fractions, roots, scripts and a
// matrix, some of them nested.
constexpr const char* kLetter =
    "Dear Ann,\n"
    "the roots of $(ax^(2)+bx+c=0) are $(x=F(-b±R(|b^(2)-4ac)|2a)), and $(R(3|F(1|8))=F(1|2)).\n"
    "The matrix $(M[()](1,2;3,4)) has the inverse $(F(1|-2)M[()](4,-2;-3,1)).\n"
    "A continued fraction: $(1+F(1|2+F(1|2+F(1|2)))) and a sum $(ΣS(n|k=1)k^(2)=F(n(n+1)(2n+1)|6)).\n"
    "Best wishes,\nBen\n";

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name, so 2 means a picture path alone and 3 a path with a zoom. Wrong
  // usage exits with 2, a failed picture with 1.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: letter_window_shot PICTURE.png [ZOOM]\n");
    return 2;
  }
  QApplication app(argc, argv);
  // A flash time of 0 stops the caret blinking, so the picture does not depend on the moment it is
  // taken.
  QApplication::setCursorFlashTime(0);
  vellumite::FreeTypeFontSource font;
  vellumite::ScopedFontSource scope(font);

  // mkdtemp writes the final name over the X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "letter-shot-XXXXXX").string();
  const std::filesystem::path dir = mkdtemp(pattern.data());
  for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"})
    std::filesystem::copy_file(std::filesystem::path(VELLUMITE_RUNTIME_DIR) / name, dir / name);
  vellumite::SetProgramDirectory(dir.string() + "/");
  vellumite::FakeSecrets secrets;
  vellumite::SetSecrets(&secrets);
  vellumite::SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
    vellumite::AddressBook book(directory);
    book.Create(vellumite::Utf16ToUtf8(name));
  });
  int status = 0;
  {
    auto account = vellumite::Account::CreateAccount(u"Main", dir.string() + "/");
    vellumite::Message& message = account->AccountStore().Drafts().NewMessage();
    message.SetBody(vellumite::Codes(kLetter));
    message.SetTo(u"ann@example.org");
    message.SetSubject(u"Roots and matrices");
    message.SaveMessage();
    Host host;
    // Set before the window is built; without the argument the zoom stays 1.
    if (argc == 3) host.zoom = std::atoi(argv[2]);
    vellumite::LetterWindow window(host);
    window.OpenWindow(*account, message, 20, 20, 860, 420);
    QWidget* frame = window.Frame();
    // A timeout only marks the run as failed; the picture is still taken.
    if (!QTest::qWaitForWindowExposed(frame)) status = 1;
    // qWait keeps the event loop running, so paints still pending can reach the display.
    QTest::qWait(300);
    // Window id 0 grabs the whole screen, not just the frame.
    const QPixmap shot = frame->screen()->grabWindow(0);
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) status = 1;
  }
  // The window, host and account are gone by now, so the globals can be reset before the local
  // secrets object dies and the directory is deleted.
  vellumite::SetAddressBookCreator({});
  vellumite::SetSecrets(nullptr);
  std::filesystem::remove_all(dir);
  return status;
}
