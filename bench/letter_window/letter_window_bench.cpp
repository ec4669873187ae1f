// A keystroke in the letter window, from the key event to the changed pixels
// on the widget, for the one-page letter with 20 formulas and the 2,000-line
// letter with 500, in a letter area of about 800 x 600:
//
//   AreaKeystroke    the key event through the keyboard, the edit, the
//                    repaint of the changed rows, the copy to the screen
//                    image and the widget's paint; no message to save.
//   WindowKeystroke  the same in a whole letter window: from the press to the
//                    end of the widget's paint that shows it (the window
//                    saves the message file right after the pixels).
//   WindowKeystrokeAndSave  the whole key event in the window, the save of
//                    the message file (written and synced) included.
//   WindowKeyBurst   ten presses queued together (an auto-repeated burst
//                    the window could not keep up with), handled until the
//                    loop is idle: per key, saves included.
//   AreaWholePaint   for comparison: the whole area painted and shown.
//   WidgetRepaint    for comparison: one band of the widget repainted with
//                    nothing changed (the platform's own cost).
//
// Offscreen by default; QT_QPA_PLATFORM=xcb with DISPLAY set measures on an
// X server, which adds the trip of the pixels to the server.
//
// Each iteration is one keystroke (press and release), alternately "x" and
// Backspace, so the letter stays the same.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "addressbook/address_book.h"
#include "bench/support/bench_letters.h"
#include "document/edit/new_letter.h"
#include "editor/key_translation.h"
#include "editor/keyboard/keyboard.h"
#include "editor/letter_area.h"
#include "editor/letter_window.h"
#include "platform/api/secrets.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_secrets.h"
#include "platform/x11/window_images.h"
#include "store/account.h"
#include "store/account_address_book.h"
#include "store/message.h"
#include "text/language_file.h"
#include "text/program_directory.h"
#include "text/utf.h"

namespace vellumite {
namespace {

constexpr int kViewWidth = 800, kViewHeight = 600;

// The keyboard's view of a bare letter area.
class AreaHost : public KeyboardHost {
 public:
  explicit AreaHost(LetterArea& area) : area_(area) {}
  EditContext& Context() override { return area_.Context(); }
  Clipboard& SystemClipboard() override { return clipboard_; }
  void CycleFocus() override {}
  void ShowPanel(int32_t) override {}
  void ClosePanel() override {}
  void GrabKeyboard(bool) override {}
  bool WindowCommand(KeyCommand) override { return false; }

 private:
  LetterArea& area_;
  FakeClipboard clipboard_;
};

// One press and release, as a keyboard sends them.
void Keystroke(QWidget* target, bool erase) {
  const Qt::Key key = erase ? Qt::Key_Backspace : Qt::Key_X;
  const QString text = erase ? QStringLiteral("\b") : QStringLiteral("x");
  QTest::sendKeyEvent(QTest::Press, target, key, text, Qt::NoModifier);
  QTest::sendKeyEvent(QTest::Release, target, key, text, Qt::NoModifier);
  // The widget paints what changed.
  QApplication::processEvents();
}

// The caret in the middle of a plain line near the middle of the letter,
// which is scrolled into view.
void PlaceCaret(LetterArea& area, int lines) {
  EditContext& ctx = area.Context();
  int32_t line = lines / 2;
  while (line + 1 < static_cast<int32_t>(ctx.Doc().LineCount()) && ctx.Doc().lines[line].Count() < 20) ++line;
  ctx.SetCursor(line, 10);
  area.KeepCaretVisible(true);
  area.UpdateHighlights();
  QApplication::processEvents();
}

struct AreaScene {
  EditContext context;
  std::unique_ptr<LetterArea> area;
  std::unique_ptr<AreaHost> host;
  KeyTranslator translator;
};

std::unique_ptr<AreaScene> MakeAreaScene(BenchShape shape) {
  UseRealFont();
  auto scene = std::make_unique<AreaScene>();
  AreaScene* s = scene.get();
  LetterArea::Callbacks callbacks;
  callbacks.key = [s](QKeyEvent& event, bool pressed) {
    const auto key = s->translator.Translate(event);
    if (!key || key->code == 0) return;
    KeyResult result =
        Keyboard::Shared().Key(*s->host, static_cast<KeyCode>(key->code), pressed, key->system);
    if (result.outcome == KeyOutcome::Default && pressed)
      for (QChar c : event.text())
        result.effect |= Keyboard::Shared().Character(*s->host, c.unicode()).effect;
    s->area->Apply(result.effect);
  };
  scene->area = std::make_unique<LetterArea>(nullptr, scene->context, callbacks);
  scene->host = std::make_unique<AreaHost>(*scene->area);
  ShowCodeString(scene->context, BenchLetterCodes(shape), kViewWidth, kViewHeight);
  scene->area->show();
  // The viewport is the letter area's client rectangle: 800 x 600.
  scene->area->resize(kViewWidth + scene->area->width() - scene->area->viewport()->width(),
                      kViewHeight + scene->area->height() - scene->area->viewport()->height());
  QApplication::setActiveWindow(scene->area.get());
  scene->area->setFocus();
  scene->area->LetterReplaced();
  QApplication::processEvents();
  PlaceCaret(*scene->area, shape.lines);
  return scene;
}

// At the writer's zoom 1 (the default), 2 or 3.
void AreaKeystroke(benchmark::State& state, BenchShape shape, int zoom) {
  auto scene = MakeAreaScene(shape);
  scene->area->SetZoom(zoom);
  QApplication::processEvents();
  bool erase = false;
  scene->area->ResetCounts();
  const int whole = scene->area->Counts().whole;
  for (auto _ : state) {
    Keystroke(scene->area.get(), erase);
    erase = !erase;
  }
  state.counters["whole_paints"] = scene->area->Counts().whole - whole;
  state.counters["shown_h"] = scene->area->Counts().shown.height();
  state.counters["under_mouse"] = scene->area->viewport()->underMouse();
  state.counters["view_w"] = scene->area->viewport()->width();
  state.counters["view_h"] = scene->area->viewport()->height();
}

void AreaWholePaint(benchmark::State& state, BenchShape shape) {
  auto scene = MakeAreaScene(shape);
  for (auto _ : state) {
    scene->area->LetterReplaced();
    QApplication::processEvents();
  }
}

// A program directory with an account for the window variant.
struct WindowScene : LetterWindowHost {
  void LetterWindowClosed(LetterWindow&) override {}
  std::filesystem::path dir;
  FakeSecrets secrets;
  std::unique_ptr<Account> account;
  std::unique_ptr<LetterWindow> window;
  ~WindowScene() override {
    window.reset();
    account.reset();
    SetAddressBookCreator({});
    SetSecrets(nullptr);
    std::filesystem::remove_all(dir);
  }
};

std::unique_ptr<WindowScene> MakeWindowScene(BenchShape shape) {
  UseRealFont();
  auto scene = std::make_unique<WindowScene>();
  std::string pattern = (std::filesystem::temp_directory_path() / "letter-bench-XXXXXX").string();
  scene->dir = mkdtemp(pattern.data());
  for (const char* name : {"vellumite.lng", "errors.lng", "warnings.lng"})
    std::filesystem::copy_file(std::filesystem::path(VELLUMITE_RUNTIME_DIR) / name, scene->dir / name);
  SetProgramDirectory(scene->dir.string() + "/");
  UnloadLanguageFileForTesting();
  SetSecrets(&scene->secrets);
  SetAddressBookCreator([](std::u16string_view name, const std::string& directory) {
    AddressBook book(directory);
    book.Create(Utf16ToUtf8(name));
  });
  scene->account = Account::CreateAccount(u"Main", scene->dir.string() + "/");
  Message& message = scene->account->AccountStore().Drafts().NewMessage();
  message.SetBody(BenchLetterCodes(shape));
  message.SaveMessage();
  scene->window = std::make_unique<LetterWindow>(*scene);
  scene->window->OpenWindow(*scene->account, message, 0, 0, kViewWidth + 20, kViewHeight + 90);
  QApplication::setActiveWindow(scene->window->Frame());
  auto* area = scene->window->Frame()->findChild<LetterArea*>(QStringLiteral("VellumiteMDIChild"));
  area->setFocus();
  QApplication::processEvents();
  PlaceCaret(*area, shape.lines);
  return scene;
}

void WindowKeystroke(benchmark::State& state, BenchShape shape) {
  auto scene = MakeWindowScene(shape);
  auto* area = scene->window->Frame()->findChild<LetterArea*>(QStringLiteral("VellumiteMDIChild"));
  using Clock = std::chrono::steady_clock;
  Clock::time_point shown;
  bool seen = false;
  area->painted = [&] {
    if (!seen) shown = Clock::now();
    seen = true;
  };
  bool erase = false;
  for (auto _ : state) {
    const Qt::Key key = erase ? Qt::Key_Backspace : Qt::Key_X;
    const QString text = erase ? QStringLiteral("\b") : QStringLiteral("x");
    seen = false;
    const Clock::time_point start = Clock::now();
    QTest::sendKeyEvent(QTest::Press, area, key, text, Qt::NoModifier);
    if (!seen) {
      QApplication::processEvents();
      if (!seen) shown = Clock::now();
    }
    state.SetIterationTime(std::chrono::duration<double>(shown - start).count());
    QTest::sendKeyEvent(QTest::Release, area, key, text, Qt::NoModifier);
    QApplication::processEvents();
    erase = !erase;
  }
  area->painted = nullptr;
}

void WindowKeystrokeAndSave(benchmark::State& state, BenchShape shape) {
  auto scene = MakeWindowScene(shape);
  auto* area = scene->window->Frame()->findChild<LetterArea*>(QStringLiteral("VellumiteMDIChild"));
  bool erase = false;
  for (auto _ : state) {
    Keystroke(area, erase);
    erase = !erase;
  }
}

void WindowKeyBurst(benchmark::State& state, BenchShape shape) {
  auto scene = MakeWindowScene(shape);
  auto* area = scene->window->Frame()->findChild<LetterArea*>(QStringLiteral("VellumiteMDIChild"));
  constexpr int kBurst = 10;
  for (auto _ : state) {
    for (int i = 0; i < kBurst; ++i) {
      const bool erase = i % 2 == 1;
      QApplication::postEvent(
          area, new QKeyEvent(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_X, Qt::NoModifier,
                              erase ? QStringLiteral("\b") : QStringLiteral("x"), true));
    }
    QApplication::processEvents();
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
}

// For comparison: a repaint of one row's band of the widget with nothing
// changed, from the call to the end of the widget's paint (what the
// platform's backing store costs).
void WidgetRepaint(benchmark::State& state) {
  auto scene = MakeAreaScene(kBenchPage);
  QWidget* viewport = scene->area->viewport();
  for (auto _ : state) {
    viewport->repaint(QRect(0, 100, kViewWidth, 24));
    QApplication::processEvents();
  }
}

BENCHMARK_CAPTURE(AreaKeystroke, page, kBenchPage, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaKeystroke, long, kBenchLong, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaKeystroke, page_zoom2, kBenchPage, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaKeystroke, page_zoom3, kBenchPage, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaKeystroke, long_zoom2, kBenchLong, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaKeystroke, long_zoom3, kBenchLong, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaWholePaint, page, kBenchPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(AreaWholePaint, long, kBenchLong)->Unit(benchmark::kMicrosecond);
BENCHMARK(WidgetRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowKeystroke, page, kBenchPage)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowKeystroke, long, kBenchLong)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowKeystrokeAndSave, page, kBenchPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowKeystrokeAndSave, long, kBenchLong)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowKeyBurst, page, kBenchPage)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WindowKeyBurst, long, kBenchLong)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vellumite

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // On a display (QT_QPA_PLATFORM=xcb), as the client sends its images.
  vellumite::SendWindowImagesThroughConnection();
  QApplication app(argc, argv);
  QApplication::setCursorFlashTime(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
