// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The notes box of TForm1: the whole result of the last run or batch, in a window of its own
// beside the receiver, where the help window opens too. The screen has room for a run's figures
// and the count of its notes; the box has every note of every file in its whole words.
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QShortcut>

#include "main/Main.h"
#include "platform/qt/HelpWindow.h"

namespace wayferry {

namespace {

constexpr QSize kNotesSize(420, 300);
constexpr int kNarrowestNotesWidth = 240;

}  // namespace

void TForm1::ShowNotes() {
  if (!report_ || notes_.isEmpty()) return;
  if (notesBox_ == nullptr) {
    auto* box = new QPlainTextEdit(this);
    box->setObjectName(QStringLiteral("NotesBox"));
    box->setWindowFlag(Qt::Window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setReadOnly(true);
    box->setWindowTitle(Application->Title + QStringLiteral(": notes"));
    for (const QKeySequence& closing :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* shortcut = new QShortcut(closing, box);
      connect(shortcut, &QShortcut::activated, box, &QWidget::close);
    }
    box->resize(kNotesSize);
    notesBox_ = box;
  }
  auto* box = static_cast<QPlainTextEdit*>(notesBox_.data());
  // A blank line between the files of a batch.
  box->setPlainText(notes_.join(QStringLiteral("\n\n")));
  PlaceBesideOwner(box, this, kNotesSize, kNarrowestNotesWidth);
  box->show();
  PlaceBesideOwner(box, this, kNotesSize, kNarrowestNotesWidth);  // with the frame it now has
  box->raise();
  box->activateWindow();  // the keyboard goes to the box, so that Escape closes it
}

void TForm1::CloseNotes() {
  if (notesBox_ != nullptr) notesBox_->close();
}

QWidget* TForm1::NotesBox() const {
  return notesBox_ != nullptr && notesBox_->isVisible() ? notesBox_.data() : nullptr;
}

}  // namespace wayferry
