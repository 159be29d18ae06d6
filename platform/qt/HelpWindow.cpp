// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

#include "platform/qt/HelpWindow.h"

#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "platform/qt/Placement.h"

namespace wayferry {

namespace {

constexpr QSize kHelpSize(620, 720);
constexpr int kHelpGap = 8;               // between the receiver and the help window
constexpr int kNarrowestHelpWidth = 360;  // below it the help's tables no longer read well

// Puts the help window beside the owner (the receiver), on the owner's screen. The window's frame
// (title bar and borders) counts as part of it once the desktop has drawn one.
void PlaceBesideOwner(QWidget* help, const QWidget* owner) {
  if (owner == nullptr || owner->screen() == nullptr) return;
  const QRect available = owner->screen()->availableGeometry();
  const QRect frame = help->frameGeometry();
  const QRect client = help->geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const QRect place = PlaceBeside(owner->frameGeometry(), kHelpSize.grownBy(margins), available,
                                  kHelpGap, kNarrowestHelpWidth + margins.left() + margins.right());
  help->resize(place.size().shrunkBy(margins));
  help->move(place.topLeft());  // a window's position is its frame's
}

}  // namespace

void ShowHelpWindow(QWidget* owner, const QString& helpFile, int context) {
  static QPointer<QTextBrowser> browser;
  if (browser == nullptr) {
    browser = new QTextBrowser(owner);
    browser->setObjectName(QStringLiteral("HelpWindow"));
    browser->setWindowFlag(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setOpenExternalLinks(true);
    browser->resize(kHelpSize);
    browser->setSource(QUrl(QString::fromLatin1(kHelpDocument)));
    for (const QKeySequence& closing :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      auto* shortcut = new QShortcut(closing, browser);
      QObject::connect(shortcut, &QShortcut::activated, browser.data(), &QWidget::close);
    }
    browser->setWindowTitle(QStringLiteral("Wayferry Utility Help"));
    PlaceBesideOwner(browser, owner);
    browser->show();
    PlaceBesideOwner(browser, owner);  // again, with the frame the window now has
  }
  static_cast<void>(helpFile);
  static_cast<void>(context);
  browser->show();
  browser->raise();
  browser->activateWindow();  // the keyboard goes to the help, so that Escape closes it
}

}  // namespace wayferry
