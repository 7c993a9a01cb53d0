#include "Orvi/DesignSystem/CanonicalFonts.h"

#include "OrviCore/Render/TextFaces.h"
#include "OrviPlatform/Resources/ResourceBundle.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLoggingCategory>

#include <mutex>

namespace orvi {

namespace {

Q_LOGGING_CATEGORY(fontsLog, "app.orvi.fonts")

struct FaceCache {
    std::mutex lock;
    QHash<QString, CanonicalFonts::GraphicsFont> faces; // by bundle and file
};

FaceCache& faceCache() {
    static FaceCache cache;
    return cache;
}

QString fontFileName(RevisionWire::TextFont font) {
    const std::string_view name = RevisionWire::fileName(font);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace

const QStringList& CanonicalFonts::fontFileNames() {
    static const QStringList names = [] {
        // The interface family ships as one file per weight.
        QStringList all = {"nunito_regular.ttf", "nunito_semibold.ttf", "nunito_bold.ttf",
                           "nunito_extrabold.ttf"};
        for (RevisionWire::TextFont font : RevisionWire::offeredTextFonts()) {
            all << fontFileName(font);
        }
        return all;
    }();
    return names;
}

QStringList CanonicalFonts::registerFonts(const ResourceBundle& bundle) {
    QStringList failed;
    for (const QString& name : fontFileNames()) {
        auto path = bundle.path(name);
        if (!path || QFontDatabase::addApplicationFont(*path) < 0) {
            failed << name;
        }
    }
    if (!failed.isEmpty()) {
        QStringList quoted;
        for (const QString& name : failed) {
            quoted << '"' + name + '"';
        }
        qCCritical(fontsLog, "Bundled fonts failed to register: [%s]", qPrintable(quoted.join(", ")));
    }
    // Text stickers are laid out by the core, from the same files.
    TextFaces::registerProvider([bundle](RevisionWire::TextFont font) -> std::optional<std::filesystem::path> {
        if (auto path = bundle.path(fontFileName(font))) {
            return path->toStdString();
        }
        return std::nullopt;
    });
    return failed;
}

std::optional<CanonicalFonts::GraphicsFont> CanonicalFonts::graphicsFont(RevisionWire::TextFont font,
                                                                         const ResourceBundle& bundle) {
    QString key = bundle.folders().join('\n') + '\n' + fontFileName(font);
    FaceCache& cache = faceCache();
    {
        std::lock_guard guard(cache.lock);
        if (auto found = cache.faces.find(key); found != cache.faces.end()) {
            return *found;
        }
    }
    // Read and parsed outside the lock: a lookup never waits on another thread's file access.
    auto path = bundle.path(fontFileName(font));
    if (!path) {
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QRawFont face(file.readAll(), 64);
    if (!face.isValid()) {
        return std::nullopt;
    }
    GraphicsFont result{*path, face};
    std::lock_guard guard(cache.lock);
    cache.faces.insert(key, result);
    return result;
}

std::optional<CanonicalFonts::GraphicsFont> CanonicalFonts::textFace(RevisionWire::TextFont font) {
    return graphicsFont(font, ResourceBundle::main());
}

} // namespace orvi
