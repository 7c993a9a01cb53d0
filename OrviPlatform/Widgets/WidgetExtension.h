#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a widget extension offers the widget host: its widgets, their timelines of entries, and the
// entities a person may choose for a widget. A module exports one C entry point that gives its
// bundle and the interface version it was built against. Requests come from worker threads,
// several at once; entries render on the GUI thread. An extension keeps no state between requests.
namespace orvi::widgets {

inline constexpr int32_t interfaceVersion = 1;
inline constexpr char moduleEntryPoint[] = "orvi_widget_module";

enum class Family { small, medium, large };
inline constexpr Family allFamilies[] = {Family::small, Family::medium, Family::large};

// "small", "medium" or "large".
std::string_view familyName(Family family);
std::optional<Family> familyNamed(std::string_view name);
// The family's size in points: 170 × 170, 364 × 170 or 364 × 382.
QSize familySize(Family family);

// The entity a widget is configured with, stored by the host and handed back with every request.
struct Entity {
    std::string id;
    std::string title;
    std::string kind;
    friend bool operator==(const Entity&, const Entity&) = default;
};
// An entity as a picker lists it: with the localisation key of its subtitle.
struct EntityOption {
    Entity entity;
    std::string subtitleKey;
    friend bool operator==(const EntityOption&, const EntityOption&) = default;
};
// None: the widget has not been configured.
using Configuration = std::optional<Entity>;

// One moment of a widget's timeline.
class Entry {
  public:
    virtual ~Entry() = default;
    // Milliseconds since 1970 from which the entry is shown.
    virtual int64_t date() const = 0;
    // The content for a widget of `points` at `pixelRatio`, in ARGB32-premultiplied pixels on a
    // transparent ground. GUI thread.
    virtual QImage render(QSize points, qreal pixelRatio) const = 0;
    // The link a tap opens; none to open the app as it stands.
    virtual std::optional<std::string> url() const = 0;
    // What the host lays behind the content.
    virtual QColor containerBackground() const = 0;
    virtual QStringList accessibilityLabels() const = 0;
};

enum class ReloadPolicy { never, atEnd };

struct Timeline {
    std::vector<std::shared_ptr<const Entry>> entries;
    ReloadPolicy policy = ReloadPolicy::never;
};

// `now` is the host's clock, in milliseconds since 1970.
class Provider {
  public:
    virtual ~Provider() = default;
    virtual std::shared_ptr<const Entry> placeholder(int64_t now) const = 0;
    virtual std::shared_ptr<const Entry> snapshot(const Configuration& configuration, int64_t now) const = 0;
    virtual Timeline timeline(const Configuration& configuration, int64_t now) const = 0;
};

class EntityQuery {
  public:
    virtual ~EntityQuery() = default;
    // The entities of these identifiers, in their order; unknown ones are skipped.
    virtual std::vector<EntityOption> entities(const std::vector<std::string>& ids) const = 0;
    virtual std::vector<EntityOption> suggestedEntities() const = 0;
    // The entity a new widget starts with.
    virtual std::optional<EntityOption> defaultResult() const = 0;
};

// The one optional entity parameter of a widget's configuration.
struct Parameter {
    std::string name;
    std::string titleKey;
};

struct Widget {
    std::string kind;
    std::string nameKey;
    std::string descriptionKey;
    std::vector<Family> families;
    bool contentMarginsDisabled = false;
    std::optional<Parameter> parameter;
    std::shared_ptr<const Provider> provider;
    std::shared_ptr<const EntityQuery> query;
};

class Bundle {
  public:
    virtual ~Bundle() = default;
    virtual const std::vector<Widget>& widgets() const = 0;
    // The bundle's text of a localisation key in the system language.
    virtual QString text(const QString& key) const = 0;
};

} // namespace orvi::widgets

// What the entry point returns.
extern "C" struct OrviWidgetModule {
    int32_t interfaceVersion;
    const orvi::widgets::Bundle* (*bundle)();
};
