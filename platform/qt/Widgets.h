// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The window's component classes: picture areas (TImage), buttons (TBitBtn), line lists
// (TListBox) and the file-open dialog (TOpenDialog). Each hands its events to plain handler
// functions, as the window's form wires them, and runs every handler through
// Application->Guard, so that no failure ever leaves a handler for the event loop.
#pragma once

#include <QAbstractListModel>
#include <QFileDialog>
#include <QListView>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <optional>

#include "convert/ConversionRun.h"
#include "convert/LineStore.h"

namespace wayferry {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using TShiftState = Qt::KeyboardModifiers;

using TNotifyEvent = std::function<void(QObject* sender)>;
using TMouseEvent =
    std::function<void(QObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(QObject* sender, TShiftState shift, int x, int y)>;

// The mouse events of a control, in the control's own coordinates. A click comes on a release of
// the left button over the control that was pressed, before the release event.
class MouseEvents {
 public:
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

 protected:
  void Press(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at);
  void Move(QObject* sender, Qt::KeyboardModifiers shift, QPoint at);
  void Release(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint at,
               bool inside);
  // True between a press of the left button on the control and its release.
  bool LeftPressed() const { return leftPressed_; }

 private:
  bool leftPressed_ = false;
};

// A picture area: paints its picture, if it has one, and reports clicks and mouse events. A key
// area may have a pressed face: drawn darker over the key while the left button, pressed on the
// area, is held there, so that a click is seen to be taken.
class TImage : public QWidget, public MouseEvents {
 public:
  TImage(QWidget* owner, const QString& name);
  // What renders the picture for a device pixel ratio (1 on an ordinary screen, 2 on one scaled
  // twice): asked again whenever the area is painted at another ratio, so that the picture is
  // always drawn at the screen's own resolution.
  void SetPictureSource(std::function<QPixmap(qreal devicePixelRatio)> source);
  void SetHandPointer();
  // The key's outline, in the area's coordinates.
  void SetPressedFace(QPainterPath face);
  bool LooksPressed() const { return held_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetHeld(bool held);

  std::function<QPixmap(qreal)> source_;
  QPixmap picture_;
  QPainterPath pressedFace_;
  bool held_ = false;
};

class TBitBtn : public QPushButton {
 public:
  TBitBtn(QWidget* owner, const char* name, const QString& caption);
  TNotifyEvent OnClick;
};

// The lines of a TListBox, for the view.
class LineListModel : public QAbstractListModel {
 public:
  explicit LineListModel(QObject* owner) : QAbstractListModel(owner) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void Clear();
  void Add(std::string_view line);
  // Between BeginUpdate and EndUpdate, added lines reach the view in one step at the end.
  void BeginUpdate();
  void EndUpdate();
  std::size_t Count() const { return store_.Size(); }
  std::string_view Line(std::size_t index) const { return store_[index]; }

 private:
  LineStore store_;
  std::size_t shown_ = 0;  // lines the view has been told of
  int updating_ = 0;
};

// How a list shows the bytes of a line: as UTF-8 where they are valid UTF-8 (a file's name as the
// file system spells it, in any script), otherwise as Latin-1 (8-bit text, byte for byte), with
// control characters shown as "?". ASCII text shows as it is either way.
QString LineText(std::string_view bytes);

// A list of text lines (bytes, shown by LineText), and a LineList for the conversion run.
class TListBox : public QListView, public LineList, public MouseEvents {
 public:
  TListBox(QWidget* owner, const char* name, int itemHeight);
  void Clear() override { model_->Clear(); }
  void Add(std::string_view line) override { model_->Add(line); }
  void BeginUpdate() { model_->BeginUpdate(); }
  void EndUpdate() { model_->EndUpdate(); }
  std::size_t Count() const { return model_->Count(); }
  std::string_view Line(std::size_t index) const { return model_->Line(index); }
  // Reports the mouse events of the list to MouseEvents.
  void EnableMouseEvents();
  // What is drawn behind the lines, when set: called with a painter on the list's view and the
  // view's rectangle, after the background and before the lines.
  std::function<void(QPainter& painter, const QRect& view)> PaintBehind;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  LineListModel* model_;
};

// What the file-open dialog is asked to show.
struct DialogRequest {
  QString nameFilter;  // in Qt's form: "Waypoint files (*.upt)", "GPS files (*.gpx *.loc)"
  QString directory;   // the folder it opens in; empty for the current folder
  QString fileName;    // the name it offers; empty for none
};

// The file-open dialog: one filter (a description and a pattern, or patterns separated by ";"),
// and the file last chosen.
// It opens in the last chosen file's folder and offers that file's name again only when the name
// fits the current filter's pattern (in any case), so that a key never offers a file of another
// kind: after trip.upt was converted, the text keys' dialog starts with an empty name.
class TOpenDialog {
 public:
  explicit TOpenDialog(QWidget* owner);
  QString FilterDescription;  // "Waypoint files (*.upt)"
  QString FilterPattern;      // "*.UPT"; "*.GPX;*.LOC"
  QString FileName;           // full path of the file last chosen
  // Shows the dialog modally; true when a file was chosen (FileName holds its full path).
  bool Execute();
  // What the next Execute asks the dialog to show.
  DialogRequest Request() const;

  // What shows the dialog and returns the chosen full path: by default Qt's own file dialog.
  std::function<std::optional<QString>(QWidget* owner, const DialogRequest& request)> Show;

 private:
  QWidget* owner_;
};

// The name filter in Qt's form: the description, with " (patterns)" added unless it already ends
// with the patterns in brackets (in any case), the patterns separated by blanks: "Waypoint files
// (*.upt)" and "*.UPT" give "Waypoint files (*.upt)"; "GPS files" and "*.GPX;*.LOC" give
// "GPS files (*.GPX *.LOC)".
QString QtNameFilter(const QString& description, const QString& pattern);

// True when the file name fits the wildcard pattern, or one of the patterns separated by ";" or
// blanks, in any case: "trip.TXT" fits "*.txt"; "trip.loc" fits "*.GPX;*.LOC".
bool FitsPattern(const QString& fileName, const QString& pattern);

}  // namespace wayferry
