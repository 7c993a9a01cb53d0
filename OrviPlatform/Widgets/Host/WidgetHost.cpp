#include "OrviPlatform/Widgets/Host/WidgetHost.h"

#include "OrviPlatform/UI/DesktopWays.h"
#include "OrviPlatform/Widgets/Host/HostClock.h"
#include "OrviPlatform/Widgets/Host/HostedTimeline.h"
#include "OrviPlatform/Widgets/Host/StayAbove.h"
#include "OrviPlatform/Widgets/Host/WidgetTileWindow.h"

#include <QActionGroup>
#include <QMenu>

#include <cstdio>

namespace orvi {

namespace {

// Where the first widget stands, and how far each later one steps aside.
constexpr QPoint firstPlace(48, 48);
constexpr QPoint nextPlace(24, 24);

} // namespace

WidgetHost::WidgetHost(const WidgetModule& module, PlacedWidgets store, HostClock& clock, WidgetTap tap,
                       QObject* parent)
    : QObject(parent), module_(module), store_(std::move(store)), clock_(clock), tap_(std::move(tap)) {}

WidgetHost::~WidgetHost() {
    for (const auto& each : hosted_) {
        delete each->window;
    }
}

void WidgetHost::start() {
    above_ = new StayAbove(
        [this] {
            std::vector<QWidget*> tiles;
            for (const auto& each : hosted_) {
                if (each->window) {
                    tiles.push_back(each->window);
                }
            }
            return tiles;
        },
        this);
    auto stored = store_.load();
    if (!stored) {
        const std::string aside = stored.error().setAside.string();
        std::fprintf(stderr, "orvi-widget-host: the placed widgets could not be read%s%s; starting empty\n",
                     aside.empty() ? "" : ", the file is kept as ", aside.c_str());
    }
    std::vector<PlacedWidget> placed = stored.value_or(std::vector<PlacedWidget>{});
    for (PlacedWidget& each : placed) {
        if (module_.widget(each.kind)) {
            place(std::move(each));
        }
    }
    if (hosted_.empty() && !module_.bundle().widgets().empty()) {
        addWidget(module_.bundle().widgets().front().kind);
    }
}

void WidgetHost::place(PlacedWidget placed) {
    auto hosted = std::make_unique<Hosted>();
    hosted->widget = module_.widget(placed.kind);
    hosted->placed = std::move(placed);
    hosted->timeline = new HostedTimeline(hosted->widget->provider, clock_, this);
    hosted->window = new WidgetTileWindow(hosted->placed.family);
    hosted->window->move(hosted->placed.position);
    Hosted* raw = hosted.get();
    const auto refresh = [raw] {
        if (raw->window) {
            raw->window->display(raw->timeline->shown());
        }
    };
    connect(raw->timeline, &HostedTimeline::shownChanged, raw->window, refresh);
    connect(raw->window, &WidgetTileWindow::tapped, this, [this, raw] { tap(indexOf(raw)); });
    connect(raw->window, &WidgetTileWindow::moved, this, [this, raw](QPoint position) {
        raw->placed.position = position;
        save();
    });
    connect(raw->window, &WidgetTileWindow::menuRequested, this, [this, raw](QPoint at) {
        QMenu* shown = menu(indexOf(raw));
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->popup(at);
    });
    refresh();
    raw->window->show();
    raw->timeline->reload(raw->placed.configuration);
    hosted_.push_back(std::move(hosted));
}

size_t WidgetHost::indexOf(const Hosted* hosted) const {
    for (size_t index = 0; index < hosted_.size(); ++index) {
        if (hosted_[index].get() == hosted) {
            return index;
        }
    }
    return hosted_.size();
}

void WidgetHost::save() const {
    std::vector<PlacedWidget> placed;
    for (const auto& each : hosted_) {
        placed.push_back(each->placed);
    }
    if (!store_.save(placed)) {
        std::fprintf(stderr, "orvi-widget-host: the placed widgets could not be saved\n");
    }
}

void WidgetHost::reloadTimelines(const QString& kind) {
    for (const auto& each : hosted_) {
        if (QString::fromStdString(each->placed.kind) == kind) {
            each->timeline->reload(each->placed.configuration);
        }
    }
}

void WidgetHost::reloadAllTimelines() {
    for (const auto& each : hosted_) {
        each->timeline->reload(each->placed.configuration);
    }
}

void WidgetHost::addWidget(const std::string& kind) {
    const widgets::Widget* widget = module_.widget(kind);
    if (!widget || widget->families.empty()) {
        return;
    }
    widgets::Configuration configuration;
    if (widget->query) {
        if (const std::optional<widgets::EntityOption> preset = widget->query->defaultResult()) {
            configuration = preset->entity;
        }
    }
    const QPoint position = firstPlace + nextPlace * int(hosted_.size());
    place(PlacedWidget{kind, widget->families.front(), position, std::move(configuration)});
    save();
}

void WidgetHost::choose(size_t index, widgets::Configuration configuration) {
    if (index >= hosted_.size()) {
        return;
    }
    Hosted& hosted = *hosted_[index];
    hosted.placed.configuration = std::move(configuration);
    hosted.timeline->reload(hosted.placed.configuration);
    save();
}

void WidgetHost::setFamily(size_t index, widgets::Family family) {
    if (index >= hosted_.size()) {
        return;
    }
    Hosted& hosted = *hosted_[index];
    hosted.placed.family = family;
    hosted.window->setFamily(family);
    hosted.timeline->reload(hosted.placed.configuration);
    save();
}

void WidgetHost::remove(size_t index) {
    if (index >= hosted_.size()) {
        return;
    }
    delete hosted_[index]->window;
    delete hosted_[index]->timeline;
    hosted_.erase(hosted_.begin() + std::ptrdiff_t(index));
    save();
}

void WidgetHost::tap(size_t index) {
    if (index >= hosted_.size()) {
        return;
    }
    const auto& shown = hosted_[index]->timeline->shown();
    tap_.open(shown ? shown->url() : std::nullopt);
}

QMenu* WidgetHost::menu(size_t index) {
    auto* menu = new QMenu;
    // In the app's look, its submenus too.
    menu->setStyleSheet(desktop::menuStyleSheet());
    const widgets::Bundle& bundle = module_.bundle();
    QMenu* add = menu->addMenu("Add a widget");
    for (const widgets::Widget& widget : bundle.widgets()) {
        QAction* action = add->addAction(bundle.text(QString::fromStdString(widget.nameKey)));
        action->setToolTip(bundle.text(QString::fromStdString(widget.descriptionKey)));
        action->setStatusTip(action->toolTip());
        connect(action, &QAction::triggered, this, [this, kind = widget.kind] { addWidget(kind); });
    }
    if (index >= hosted_.size()) {
        return menu;
    }
    const Hosted& hosted = *hosted_[index];
    if (hosted.widget->parameter && hosted.widget->query) {
        QMenu* choice =
            menu->addMenu(bundle.text(QString::fromStdString(hosted.widget->parameter->titleKey)));
        auto* group = new QActionGroup(choice);
        for (const widgets::EntityOption& option : hosted.widget->query->suggestedEntities()) {
            QAction* action = choice->addAction(QString::fromStdString(option.entity.title) + " — " +
                                                bundle.text(QString::fromStdString(option.subtitleKey)));
            action->setCheckable(true);
            action->setChecked(hosted.placed.configuration &&
                               hosted.placed.configuration->id == option.entity.id);
            group->addAction(action);
            connect(action, &QAction::triggered, this,
                    [this, index, entity = option.entity] { choose(index, entity); });
        }
    }
    QMenu* size = menu->addMenu("Size");
    for (widgets::Family family : hosted.widget->families) {
        QAction* action = size->addAction(QString::fromUtf8(widgets::familyName(family).data()));
        action->setCheckable(true);
        action->setChecked(family == hosted.placed.family);
        connect(action, &QAction::triggered, this, [this, index, family] { setFamily(index, family); });
    }
    menu->addSeparator();
    connect(menu->addAction("Remove"), &QAction::triggered, this, [this, index] { remove(index); });
    return menu;
}

} // namespace orvi
