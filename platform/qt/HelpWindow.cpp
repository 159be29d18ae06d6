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
constexpr int kHelpGap = 8;               // between the receiver and a window beside it
constexpr int kNarrowestHelpWidth = 360;  // below it the help's tables no longer read well

}  // namespace

void PlaceBesideOwner(QWidget* window, const QWidget* owner, QSize size, int narrowest) {
  if (owner == nullptr || owner->screen() == nullptr) return;
  const QRect available = owner->screen()->availableGeometry();
  const QRect frame = window->frameGeometry();
  const QRect client = window->geometry();
  const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
  const QRect place = PlaceBeside(owner->frameGeometry(), size.grownBy(margins), available,
                                  kHelpGap, narrowest + margins.left() + margins.right());
  window->resize(place.size().shrunkBy(margins));
  window->move(place.topLeft());  // a window's position is its frame's
}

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
    PlaceBesideOwner(browser, owner, kHelpSize, kNarrowestHelpWidth);
    browser->show();
    // Again, with the frame the window now has.
    PlaceBesideOwner(browser, owner, kHelpSize, kNarrowestHelpWidth);
  }
  static_cast<void>(helpFile);
  static_cast<void>(context);
  browser->show();
  browser->raise();
  browser->activateWindow();  // the keyboard goes to the help, so that Escape closes it
}

}  // namespace wayferry
