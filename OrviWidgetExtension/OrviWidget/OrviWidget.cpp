#include "OrviWidgetExtension/OrviWidget/OrviWidget.h"

#include "OrviPlatform/Widgets/AppGroup.h"
#include "OrviWidgetExtension/OrviWidget/ConversationQuery.h"
#include "OrviWidgetExtension/OrviWidget/OrviTimeline.h"

namespace orvi {

namespace {

using Kind = WidgetProjection::Conversation::Kind;

// The stored entity as the configuration: its identifier is all the timeline reads.
SelectConversation configurationOf(const widgets::Configuration& configuration) {
    if (!configuration) {
        return {};
    }
    const Kind kind = fromRawValue<Kind>(configuration->kind).value_or(Kind::friend_);
    return {ConversationEntity{configuration->id, configuration->title, kind}};
}

widgets::EntityOption optionOf(const ConversationEntity& entity) {
    return {{entity.id, entity.title, std::string(rawValue(entity.kind))}, entity.subtitleKey()};
}

class Provider : public widgets::Provider {
  public:
    std::shared_ptr<const widgets::Entry> placeholder(int64_t now) const override {
        return std::make_shared<OrviEntry>(OrviTimeline::placeholder(now));
    }
    std::shared_ptr<const widgets::Entry> snapshot(const widgets::Configuration& configuration,
                                                   int64_t now) const override {
        return std::make_shared<OrviEntry>(timeline_.entry(configurationOf(configuration), now));
    }
    widgets::Timeline timeline(const widgets::Configuration& configuration, int64_t now) const override {
        widgets::Timeline planned{{}, widgets::ReloadPolicy::never};
        for (OrviEntry& each : timeline_.timeline(configurationOf(configuration), now)) {
            planned.entries.push_back(std::make_shared<OrviEntry>(std::move(each)));
        }
        return planned;
    }

  private:
    OrviTimeline timeline_{AppGroup::widgetFolder};
};

class Query : public widgets::EntityQuery {
  public:
    std::vector<widgets::EntityOption> entities(const std::vector<std::string>& ids) const override {
        return options(query_.entities(ids));
    }
    std::vector<widgets::EntityOption> suggestedEntities() const override {
        return options(query_.suggestedEntities());
    }
    std::optional<widgets::EntityOption> defaultResult() const override {
        const std::optional<ConversationEntity> chosen = query_.defaultResult();
        return chosen ? std::optional(optionOf(*chosen)) : std::nullopt;
    }

  private:
    static std::vector<widgets::EntityOption> options(const std::vector<ConversationEntity>& entities) {
        std::vector<widgets::EntityOption> listed;
        for (const ConversationEntity& entity : entities) {
            listed.push_back(optionOf(entity));
        }
        return listed;
    }

    ConversationQuery query_{AppGroup::widgetFolder};
};

} // namespace

widgets::Widget OrviWidget::description() {
    return widgets::Widget{
        .kind = kind,
        .nameKey = "widget_latest_drawing",
        .descriptionKey = "widget_description",
        .families = {widgets::Family::small, widgets::Family::medium, widgets::Family::large},
        .contentMarginsDisabled = true,
        .parameter = widgets::Parameter{SelectConversation::parameterName, SelectConversation::titleKey},
        .provider = std::make_shared<Provider>(),
        .query = std::make_shared<Query>(),
    };
}

} // namespace orvi
