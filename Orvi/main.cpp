#include "Orvi/App/OrviApp.h"
#include "OrviPlatform/App/PrivateFiles.h"
#include "OrviPlatform/App/SingleInstance.h"

#include <QApplication>
#include <QUrl>

#include <cstdio>

using namespace orvi;

// One instance per user: a later start hands its links ("orvi://invite/<code>") to the running one
// and ends.
int main(int argc, char** argv) {
    // Before the toolkit writes anything of its own.
    orvi::keepNewFilesPrivate();
    QApplication app(argc, argv);
    QApplication::setApplicationName("orvi");
    QApplication::setDesktopFileName("orvi");
    QStringList links = QApplication::arguments().mid(1);

    SingleInstance instance(SingleInstance::standardFolder());
    switch (instance.claim()) {
    case SingleInstance::Claim::secondary:
        if (SingleInstance::forward(SingleInstance::standardFolder(), links)) {
            return 0;
        }
        std::fputs("orvi: the running instance did not answer\n", stderr);
        return 1;
    case SingleInstance::Claim::unavailable:
        std::fputs("orvi: no instance lock could be had; running alone\n", stderr);
        break;
    case SingleInstance::Claim::primary:
        break;
    }

    OrviApp orvi;
    QObject::connect(&instance, &SingleInstance::linksReceived, &app, [&orvi](const QStringList& received) {
        for (const QString& link : received) {
            orvi.openURL(QUrl(link));
        }
        orvi.raise();
    });
    for (const QString& link : links) {
        orvi.openURL(QUrl(link));
    }
    orvi.window().show();
    return QApplication::exec();
}
