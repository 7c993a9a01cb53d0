#include "Orvi/App/LaunchConfiguration.h"

#include "OrviCore/Drawing/CaseNames.h"

#include <QUuid>
#include <QtGlobal>

namespace orvi {

namespace {

// A constant that is not a lower-case UUID is a programming error: stop at once.
std::string checkedUUID(std::string text) {
    QUuid parsed = QUuid::fromString(QString::fromStdString(text));
    if (text.size() != 36 || parsed.isNull() || parsed.toString(QUuid::WithoutBraces).toStdString() != text) {
        qFatal("not a lower-case UUID: %s", text.c_str());
    }
    return text;
}

QUrl legalLink(const char* path) {
    QUrl url(QStringLiteral(ORVI_WEB_ORIGIN) + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https" || url.host().isEmpty()) {
        qFatal("not an https address: %s%s", ORVI_WEB_ORIGIN, path);
    }
    return url;
}

} // namespace

const LaunchConfiguration& LaunchConfiguration::current() {
    static const LaunchConfiguration configuration;
    return configuration;
}

std::string_view rawValue(LaunchConfiguration::Mode mode) {
    switch (mode) {
    case LaunchConfiguration::Mode::standard:
        return "standard";
    case LaunchConfiguration::Mode::uiTest:
        return "ui-test";
    case LaunchConfiguration::Mode::designGallery:
        return "design-gallery";
    }
    return {};
}

std::optional<LaunchConfiguration::Mode> launchModeFromRaw(std::string_view raw) {
    static constexpr std::array modes{LaunchConfiguration::Mode::standard, LaunchConfiguration::Mode::uiTest,
                                      LaunchConfiguration::Mode::designGallery};
    return caseNamed(modes, raw, [](LaunchConfiguration::Mode mode) { return rawValue(mode); });
}

const std::string& FixtureIdentity::userID() {
    static const std::string id = checkedUUID("00000000-0000-4000-8000-00000000000a");
    return id;
}

const std::string& FixtureIdentity::deviceID() {
    static const std::string id = checkedUUID("00000000-0000-4000-8000-00000000000d");
    return id;
}

const QUrl& LegalLinks::terms() {
    static const QUrl url = legalLink("/terms");
    return url;
}

const QUrl& LegalLinks::privacy() {
    static const QUrl url = legalLink("/privacy");
    return url;
}

} // namespace orvi
