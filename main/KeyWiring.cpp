// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The conversion keys of TForm1, made and wired from their rows (KeyLayout.h) in one loop, and
// what their handlers do: a click asks the file dialog and runs the key's kind; a pointer movement
// shows the key's caption.
#include <QFile>
#include <QShortcut>
#include <string>

#include "convert/Errors.h"
#include "convert/TextPrims.h"
#include "main/KeyLayout.h"
#include "main/Main.h"
#include "main/Skin.h"
#include "main/StatusPanel.h"

namespace wayferry {

namespace {

// A conversion key's shortcut: Ctrl and its digit.
QKeySequence ShortcutOf(const KeyRow& key) {
  return QKeySequence(
      QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(Qt::Key_0 + key.shortcut)));
}

// A dialog's patterns as a sentence names them: "*.UPT, *.RTE, *.LOG or *.GPX".
std::string PatternsInWords(std::string_view patterns) {
  std::vector<std::string_view> each;
  for (std::size_t start = 0;;) {
    const std::size_t end = patterns.find(';', start);
    each.push_back(patterns.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return Alternatives(each);
}

}  // namespace

void TForm1::WireConversionKeys() {
  for (const KeyRow& key : ConversionKeys()) {
    const QKeySequence shortcut = ShortcutOf(key);
    TImage* area = ClickArea(this, Latin1(key.area), key.place, Latin1(key.hint), shortcut);
    area->SetPressedFace(KeyFace(area->size()));
    area->setAccessibleName(Latin1(key.face));
    this->*key.image = area;
    TNotifyEvent& pressed = this->*key.click;
    TMouseMoveEvent& pointed = this->*key.move;
    pressed = [this, &key](QObject*) { PressKey(key); };
    pointed = [this, &key](QObject*, TShiftState, int, int) { PointAtKey(key); };
    area->OnClick = pressed;
    area->OnMouseMove = pointed;
    if (key.button != nullptr) (this->*key.button)->OnClick = pressed;
    // As pointing at the key and clicking it: its caption, then its dialog.
    auto* keys = new QShortcut(shortcut, this);
    connect(keys, &QShortcut::activated, this, [this, &key] {
      Application->Guard([&] {
        PointAtKey(key);
        (this->*key.click)(this);
      });
    });
  }
}

void TForm1::PressKey(const KeyRow& key) {
  OpenDialog1->FilterDescription = Latin1(key.filterDescription);
  OpenDialog1->FilterPattern = Latin1(key.filterPattern);
  if (!OpenDialog1->Execute()) return;
  const QString path = OpenDialog1->FileName;
  const std::optional<ConversionKind> kind =
      KindOnKey(key.face, QFile::encodeName(path).toStdString());
  if (!kind) {
    // A name typed into the dialog of a key of several kinds tells none of them.
    report_.reset();
    CloseNotes();
    throw EWrongKind("the key " + std::string(key.face) + " converts only files named " +
                         PatternsInWords(key.filterPattern),
                     QFile::encodeName(path).toStdString());
  }
  ConvertFile(*kind, path);
}

void TForm1::PointAtKey(const KeyRow& key) {
  if (report_ && report_->key == &key) return;
  ShowCaption(key);
}

const KeyRow* TForm1::ConversionKeyAt(QPoint at) const {
  return KeyAt(at);
}

}  // namespace wayferry
