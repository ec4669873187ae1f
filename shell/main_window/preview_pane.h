#pragma once
// The preview pane of the main window: the selected message's sender, date
// and subject above its letter, painted read-only by the letter renderer,
// inside a one-pixel sunken edge.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

#include "export/shown_letter.h"

class QLabel;

namespace vellumite {

class Message;

class PreviewPane : public QWidget {
 public:
  explicit PreviewPane(QWidget* parent);

  // Shows `message` (none: white) with the next paint; reads its file now
  // when it is not yet in memory (store errors pass out).
  void ShowMessage(Message* message);
  // Shows, instead of a letter, that the selected message cannot be read and
  // why; its file is left as it is.
  void ShowUnreadable(const QString& why);
  const QString& UnreadableText() const { return unreadable_; }
  // The shown letter changed: painted again with the next paint.
  void MarkStale();
  // The letter drawn 1 to 4 times larger, sharp; Ctrl + the mouse wheel
  // steps it and `zoomed` hears the change.
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  std::function<void(int)> zoomed;
  // Whether received mail's TeX formulas show as structures.
  void SetMailTeX(MailTeX tex);
  Message* ShownMessage() const { return message_; }
  // What the pane shows, as last painted (for tests and screenshots).
  const QImage& Picture() const { return picture_; }
  // The lines above the letter ("From: ...", "Date: ...", "Subject: ..."),
  // hidden while no message is shown.
  QLabel* Header() const { return header_; }
  // Where the letter is painted inside the pane.
  QRect LetterRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void Render();
  // The header's texts for the message shown, cut to the pane's width.
  void FillHeader();

  QLabel* header_ = nullptr;
  Message* message_ = nullptr;
  QString unreadable_;
  QImage picture_;
  bool stale_ = true;
  int zoom_ = 1;
  MailTeX tex_ = MailTeX::Read;
};

}  // namespace vellumite
