#pragma once
// One of the four header fields of a letter window (To, Cc, Bcc, Subject):
// a single-line field whose Tab moves the focus on release, as in the letter
// area, and whose keys the letter window sees first.

#include <QLineEdit>
#include <cstdint>
#include <functional>

namespace vellumite {

class HeaderField : public QLineEdit {
 public:
  struct Callbacks {
    std::function<void(int32_t id)> focused;
    std::function<void(int32_t id)> tabReleased;
    // A key of the field pressed or released; true when the letter window
    // took it, so the field does not handle it itself.
    std::function<bool(QKeyEvent&, bool pressed)> key;
  };

  HeaderField(QWidget* parent, int32_t id, Callbacks callbacks);
  int32_t Id() const { return id_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  int32_t id_;
  Callbacks callbacks_;
};

}  // namespace vellumite
