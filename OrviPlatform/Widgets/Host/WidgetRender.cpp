#include "OrviPlatform/Widgets/Host/WidgetRender.h"

#include "OrviPlatform/Widgets/WidgetTile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvi::WidgetRender {

namespace {

constexpr qreal pixelRatio = 2;

} // namespace

std::expected<void, QString> run(const WidgetModule& module, const Request& request) {
    if (module.bundle().widgets().empty()) {
        return std::unexpected(QString("The widget module offers no widget"));
    }
    const widgets::Widget& widget = module.bundle().widgets().front();
    widgets::Configuration configuration;
    if (request.entityId) {
        // An identifier the projection does not know stands as it is, as a stored entity does.
        const std::vector<widgets::EntityOption> known =
            widget.query ? widget.query->entities({*request.entityId}) : std::vector<widgets::EntityOption>{};
        configuration = known.empty() ? widgets::Entity{*request.entityId, "", ""} : known.front().entity;
    }
    std::error_code error;
    std::filesystem::create_directories(request.folder, error);
    const widgets::Timeline timeline = widget.provider->timeline(configuration, request.now);
    QJsonArray entries;
    for (size_t index = 0; index < timeline.entries.size(); ++index) {
        const widgets::Entry& entry = *timeline.entries[index];
        const QString name = QString("entry-%1.png").arg(index);
        const QString file = QString::fromStdString((request.folder / name.toStdString()).string());
        if (!WidgetTile::compose(entry, request.family, pixelRatio).save(file, "PNG")) {
            return std::unexpected("The picture " + file + " could not be written");
        }
        const std::optional<std::string> link = entry.url();
        entries.append(QJsonObject{{"date", qint64(entry.date())},
                                   {"file", name},
                                   {"link", link ? QJsonValue(QString::fromStdString(*link)) : QJsonValue()},
                                   {"background", entry.containerBackground().name(QColor::HexArgb)},
                                   {"labels", QJsonArray::fromStringList(entry.accessibilityLabels())}});
    }
    const QJsonObject document{
        {"family", QString::fromUtf8(widgets::familyName(request.family).data())},
        {"reloadPolicy", timeline.policy == widgets::ReloadPolicy::never ? "never" : "atEnd"},
        {"entries", entries}};
    QFile json(QString::fromStdString((request.folder / "timeline.json").string()));
    if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(document).toJson()) < 0) {
        return std::unexpected("The timeline " + json.fileName() + " could not be written");
    }
    return {};
}

} // namespace orvi::WidgetRender
