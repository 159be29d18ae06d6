#include "HelpWindow.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace wayferry {

void ShowHelpWindow(QWidget* owner, const QString& helpFile, int context) {
  static QPointer<QTextBrowser> browser;
  if (browser == nullptr) {
    browser = new QTextBrowser(owner);
    browser->setWindowFlag(Qt::Window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setOpenExternalLinks(true);
    browser->resize(620, 720);
    browser->setSource(QUrl(QString::fromLatin1(kHelpDocument)));
  }
  browser->setWindowTitle(QStringLiteral("Wayferry Utility Help"));
  static_cast<void>(helpFile);
  static_cast<void>(context);
  browser->show();
  browser->raise();
}

}  // namespace wayferry
