// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "platform/qt/Widgets.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

#include "platform/qt/Application.h"

namespace wayferry {

namespace {

// Gives Qt widgets handlers that can be assigned from outside, and runs those handlers through
// Application->Guard so that an exception is shown instead of escaping into Qt's event loop. Mouse
// events arrive in a widget's overrides or in the list's event filter and go on to Press, Move and
// Release, which share the state of the left button. The list box shows lines through a model that
// announces new rows in batches, and the file dialog turns its last choice and filter into a
// request for a replaceable function.
TMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    // Extra buttons are reported as the left one, but they can't cause a click, because Press and
    // Release test the Qt button itself.
    default:
      return TMouseButton::mbLeft;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MouseEvents

void MouseEvents::Press(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                        QPoint at) {
  // Recorded even when no OnMouseDown is set, since Release needs it to recognise a click.
  if (button == Qt::LeftButton) leftPressed_ = true;
  if (OnMouseDown) {
    Application->Guard([&] { OnMouseDown(sender, ButtonOf(button), shift, at.x(), at.y()); });
  }
}

void MouseEvents::Move(QObject* sender, Qt::KeyboardModifiers shift, QPoint at) {
  if (OnMouseMove) Application->Guard([&] { OnMouseMove(sender, shift, at.x(), at.y()); });
}

void MouseEvents::Release(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                          QPoint at, bool inside) {
  if (button == Qt::LeftButton) {
    // A click needs both the press and the release on this widget. The flag is cleared before
    // OnClick runs, because the handler may open a dialog with its own event loop, and the button
    // must not still count as held there.
    const bool clicked = leftPressed_ && inside;
    leftPressed_ = false;
    if (clicked && OnClick) Application->Guard([&] { OnClick(sender); });
  }
  // Runs after OnClick, also when the release was outside or the click's handler failed.
  if (OnMouseUp) {
    Application->Guard([&] { OnMouseUp(sender, ButtonOf(button), shift, at.x(), at.y()); });
  }
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(QWidget* owner, const QString& name) : QWidget(owner) {
  setObjectName(name);
  setMouseTracking(true);  // movements without a button held reach OnMouseMove too
}

void TImage::SetPictureSource(std::function<QPixmap(qreal)> source) {
  source_ = std::move(source);
  // A null picture makes the next paint ask the new source.
  picture_ = QPixmap();
  update();
}

void TImage::SetHandPointer() {
  setCursor(Qt::PointingHandCursor);
}

void TImage::SetPressedFace(QPainterPath face) {
  pressedFace_ = std::move(face);
}

void TImage::SetHeld(bool held) {
  // Without a pressed face there is nothing to show, so the widget never becomes held.
  if (held == held_ || pressedFace_.isEmpty()) return;
  held_ = held;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  // A bare click area paints nothing but its pressed face: the picture below shows through.
  if (!source_ && !held_) return;
  QPainter painter(this);
  if (source_) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    // The picture is kept until the screen's scale changes, for example from 1 to 2 when the
    // window moves to another screen. The source must return a pixmap marked with the ratio it was
    // given, or every paint would call it again.
    if (picture_.isNull() || picture_.devicePixelRatio() != ratio) picture_ = source_(ratio);
    painter.drawPixmap(0, 0, picture_);
  }
  if (held_ && !pressedFace_.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(pressedFace_, QColor(0, 0, 0, 110));
  }
}

void TImage::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  Press(this, event->button(), event->modifiers(), at);
  // Follows Press, which records the left button that this line asks about.
  SetHeld(LeftPressed() && rect().contains(at));
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // Qt keeps sending moves to the pressed widget, so dragging off the key lifts its face and
  // dragging back presses it again.
  SetHeld(LeftPressed() && rect().contains(at));
  Move(this, event->modifiers(), at);
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // The key comes up before its command runs (a conversion may open a dialog).
  if (event->button() == Qt::LeftButton) SetHeld(false);
  Release(this, event->button(), event->modifiers(), at, rect().contains(at));
}

// ---------------------------------------------------------------------------------------------
// TBitBtn

TBitBtn::TBitBtn(QWidget* owner, const char* name, const QString& caption)
    : QPushButton(caption, owner) {
  setObjectName(QString::fromLatin1(name));
  // OnClick is looked up at each click, so it can be set or changed after construction.
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) Application->Guard([this] { OnClick(this); });
  });
}

// ---------------------------------------------------------------------------------------------
// LineListModel, TListBox

int LineListModel::rowCount(const QModelIndex& parent) const {
  // Counts the rows announced to the view, not the lines stored, which may be more during an
  // update. A valid parent has no rows because the list is flat.
  return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(shown_, INT_MAX));
}

QString LineText(std::string_view bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(view);
  // One malformed or cut-off UTF-8 sequence makes the whole line Latin-1: the bytes of "caf"
  // followed by 0xE9 read as "café".
  if (utf8.hasError()) text = QString::fromLatin1(view);
  for (QChar& c : text) {
    // Tabs are control characters too and become question marks.
    if (c.category() == QChar::Other_Control) c = u'?';
  }
  return text;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Lines are decoded only when the view asks for them, so a long list costs no decoding up front.
  return LineText(store_[static_cast<std::size_t>(index.row())]);
}

void LineListModel::Clear() {
  beginResetModel();
  store_.Clear();
  shown_ = 0;
  endResetModel();
}

void LineListModel::Add(std::string_view line) {
  store_.Add(line);
  // Outside an update this announces the line at once; inside one it waits for the outermost
  // EndUpdate.
  if (updating_ == 0) EndUpdate();
}

void LineListModel::BeginUpdate() {
  ++updating_;
}

void LineListModel::EndUpdate() {
  // Updates nest: after two BeginUpdate calls the first EndUpdate only lowers the count to 1, and
  // the second announces the rows. Add calls this with the count at 0, which passes straight
  // through.
  if (updating_ > 0 && --updating_ > 0) return;
  const std::size_t total = std::min<std::size_t>(store_.Size(), INT_MAX);
  if (total <= shown_) return;
  // Qt wants the first and last new row, both inclusive: with 3 shown and 5 stored these are 3 and
  // 4. The return above keeps an empty range from getting here.
  beginInsertRows(QModelIndex(), static_cast<int>(shown_), static_cast<int>(total - 1));
  shown_ = total;
  endInsertRows();
}

TListBox::TListBox(QWidget* owner, const char* name, int itemHeight)
    : QListView(owner), model_(new LineListModel(this)) {
  setObjectName(QString::fromLatin1(name));
  setModel(model_);
  setUniformItemSizes(true);  // a million lines lay out at the cost of one
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setStyleSheet(QStringLiteral("QListView::item { height: %1px; padding: 0px; }").arg(itemHeight));
}

void TListBox::EnableMouseEvents() {
  viewport()->setMouseTracking(true);
  // Mouse events of a scroll area go to its viewport, so they are picked up there.
  viewport()->installEventFilter(this);
}

void TListBox::paintEvent(QPaintEvent* event) {
  if (PaintBehind) {
    // This painter has to be gone before the base class paints, since a widget takes only one
    // active painter at a time; hence the inner block.
    QPainter painter(viewport());
    PaintBehind(painter, viewport()->rect());
  }
  QListView::paintEvent(event);
}

bool TListBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport()) return QListView::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // Handlers get positions relative to the list box, frame included, and the inside test on
      // release uses the same coordinates.
      const QPoint at = viewport()->mapTo(this, mouse->position().toPoint());
      if (event->type() == QEvent::MouseButtonPress) {
        Press(this, mouse->button(), mouse->modifiers(), at);
      } else if (event->type() == QEvent::MouseMove) {
        Move(this, mouse->modifiers(), at);
      } else {
        Release(this, mouse->button(), mouse->modifiers(), at, rect().contains(at));
      }
      return false;  // the list keeps its own handling too
    }
    default:
      return QListView::eventFilter(watched, event);
  }
}

// ---------------------------------------------------------------------------------------------
// TOpenDialog

namespace {

QStringList Patterns(const QString& pattern) {
  static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
  return pattern.split(separators, Qt::SkipEmptyParts);
}

}  // namespace

QString QtNameFilter(const QString& description, const QString& pattern) {
  const QString patterns = Patterns(pattern).join(u' ');
  // The patterns are compared after being joined by blanks: "Tracks" with "*.upt;*.rte" gives
  // "Tracks (*.upt *.rte)", and a description that already ends that way is kept as it is.
  if (description.endsWith(QStringLiteral("(%1)").arg(patterns), Qt::CaseInsensitive)) {
    return description;
  }
  return QStringLiteral("%1 (%2)").arg(description, patterns);
}

bool FitsPattern(const QString& fileName, const QString& pattern) {
  const QStringList patterns = Patterns(pattern);
  return std::any_of(patterns.begin(), patterns.end(), [&fileName](const QString& one) {
    // The expression is anchored, so the whole name must match: "*.upt" fits "DAY.UPT" but not
    // "day.upt.bak". An empty pattern fits no name.
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(one),
                                        QRegularExpression::CaseInsensitiveOption);
    return expression.match(fileName).hasMatch();
  });
}

namespace {

std::optional<QString> ShowQtFileDialog(QWidget* owner, const DialogRequest& request) {
  QFileDialog dialog(owner);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name need not exist
  dialog.setNameFilter(request.nameFilter);
  if (!request.directory.isEmpty()) dialog.setDirectory(request.directory);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

TOpenDialog::TOpenDialog(QWidget* owner) : Show(ShowQtFileDialog), owner_(owner) {}

DialogRequest TOpenDialog::Request() const {
  DialogRequest request;
  request.nameFilter = QtNameFilter(FilterDescription, FilterPattern);
  if (!FileName.isEmpty()) {
    const QFileInfo last(FileName);
    request.directory = last.absolutePath();
    // The last folder is offered again in any case, the last name only if it suits the current
    // filter: after "day.upt", a dialog for "*.gpx" opens in the same folder with no name filled
    // in.
    if (FitsPattern(last.fileName(), FilterPattern)) request.fileName = last.fileName();
  }
  return request;
}

bool TOpenDialog::Execute() {
  const std::optional<QString> chosen = Show(owner_, Request());
  // A cancelled dialog leaves FileName as it was, so the next request starts from the earlier
  // choice.
  if (!chosen || chosen->isEmpty()) return false;
  FileName = *chosen;
  return true;
}

}  // namespace wayferry
