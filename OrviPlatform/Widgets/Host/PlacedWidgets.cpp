#include "OrviPlatform/Widgets/Host/PlacedWidgets.h"

#include "OrviCore/Support/AtomicFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace orvi {

namespace fs = std::filesystem;

namespace {

QJsonObject encoded(const PlacedWidget& widget) {
    QJsonObject object{{"kind", QString::fromStdString(widget.kind)},
                       {"family", QString::fromUtf8(widgets::familyName(widget.family).data())},
                       {"x", widget.position.x()},
                       {"y", widget.position.y()}};
    if (const auto& entity = widget.configuration) {
        object.insert("entity", QJsonObject{{"id", QString::fromStdString(entity->id)},
                                            {"title", QString::fromStdString(entity->title)},
                                            {"kind", QString::fromStdString(entity->kind)}});
    }
    return object;
}

std::optional<PlacedWidget> decoded(const QJsonValue& value) {
    const QJsonObject object = value.toObject();
    const std::optional<widgets::Family> family =
        widgets::familyNamed(object.value("family").toString().toStdString());
    if (!object.value("kind").isString() || !family || !object.value("x").isDouble() ||
        !object.value("y").isDouble()) {
        return std::nullopt;
    }
    PlacedWidget widget{object.value("kind").toString().toStdString(), *family,
                        QPoint(object.value("x").toInt(), object.value("y").toInt()), std::nullopt};
    if (object.contains("entity")) {
        const QJsonObject entity = object.value("entity").toObject();
        if (!entity.value("id").isString() || !entity.value("title").isString() ||
            !entity.value("kind").isString()) {
            return std::nullopt;
        }
        widget.configuration = widgets::Entity{entity.value("id").toString().toStdString(),
                                               entity.value("title").toString().toStdString(),
                                               entity.value("kind").toString().toStdString()};
    }
    return widget;
}

} // namespace

fs::path PlacedWidgets::standardFile() {
    return fs::path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()) /
           "orvi" / "widget-host.json";
}

std::expected<std::vector<PlacedWidget>, PlacedWidgets::ReadError> PlacedWidgets::load() const {
    std::error_code error;
    if (!fs::exists(file_, error)) {
        return std::vector<PlacedWidget>{};
    }
    QFile file(QString::fromStdString(file_.string()));
    std::vector<PlacedWidget> placed;
    bool readable = file.open(QIODevice::ReadOnly);
    const QJsonDocument document = readable ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
    readable = readable && document.isObject() && document.object().value("widgets").isArray();
    for (const QJsonValue& each : readable ? document.object().value("widgets").toArray() : QJsonArray()) {
        std::optional<PlacedWidget> widget = decoded(each);
        if (!widget) {
            readable = false;
            break;
        }
        placed.push_back(std::move(*widget));
    }
    if (readable) {
        return placed;
    }
    fs::path aside = file_;
    aside += ".unreadable-" + std::to_string(QDateTime::currentMSecsSinceEpoch());
    fs::rename(file_, aside, error);
    return std::unexpected(ReadError{error ? fs::path() : aside});
}

bool PlacedWidgets::save(const std::vector<PlacedWidget>& widgets) const {
    QJsonArray list;
    for (const PlacedWidget& widget : widgets) {
        list.append(encoded(widget));
    }
    const QByteArray bytes = QJsonDocument(QJsonObject{{"widgets", list}}).toJson();
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    return AtomicFile::write(file_, std::string_view(bytes.constData(), size_t(bytes.size()))).has_value();
}

} // namespace orvi
