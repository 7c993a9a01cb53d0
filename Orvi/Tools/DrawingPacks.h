#pragma once

#include "Orvi/Services/AppLifecycleObserver.h"
#include "Orvi/Services/ReadContext.h"
#include "Orvi/Store/FileStore.h"
#include "OrviCore/Drawing/DrawingCatalog.h"
#include "OrviCore/Ideas/DrawingIdeas.h"
#include "OrviCore/Ideas/DrawingVersions.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/Resources/ResourceBundle.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace orvi {

// What the drawing tools draw from: the catalog of presets and the drawing ideas of each language.
// It answers from memory with the ideas downloaded for the active language, else the app's own file
// for it, else the app's English ideas; in the background it asks the server, at most every five
// minutes per language, whether newer ideas exist and keeps them in the area drawingStyles. Every
// failure leaves it as it was and is never shown. Main thread.
class DrawingPacks : public ObservableObject, public AppLifecycleObserver {
    Q_OBJECT
  public:
    using Language = std::function<std::string()>;
    using Clock = std::function<int64_t()>;

    static constexpr std::string_view updatesFile = "updates.json";

    // Without a context the store never reaches the server. `resources` is where the app's own
    // ideas files "ideas-<language>.json" lie.
    static std::shared_ptr<DrawingPacks> make(DrawingCatalog catalog, std::optional<ReadContext> context,
                                              FileStore files, Language language, Clock now,
                                              const ResourceBundle& resources = ResourceBundle::main());

    const DrawingCatalog& catalog() const { return catalog_; }
    const std::map<std::string, DrawingIdeas, std::less<>>& downloadedIdeas() const {
        return downloadedIdeas_;
    }
    bool checking() const { return checking_; }

    // The ideas to offer now, in the active language when possible.
    DrawingIdeas currentIdeas();
    // Reads the downloaded ideas of `language` into memory, once.
    void loadDownloadedIdeas(const std::string& language);
    // Downloads and keeps the active language's ideas; true when new ideas were stored.
    QCoro::Task<bool> refreshIdeas();
    // Asks for the current ideas version when a check is due, and downloads the ideas when the
    // version held differs.
    QCoro::Task<void> checkForUpdates(int64_t now);

    void appDidBecomeActive() override;
    void appDidEnterBackground() override {}

    static std::string ideasFile(std::string_view language);

  private:
    DrawingPacks(DrawingCatalog catalog, std::optional<ReadContext> context, FileStore files,
                 Language language, Clock now, const ResourceBundle& resources);

    std::optional<DrawingIdeas> bundled(const std::string& language);
    DrawingUpdateState updateState() const;
    QCoro::Task<void> check(int64_t now);
    void setChecking(bool checking);

    DrawingCatalog catalog_;
    std::optional<ReadContext> context_;
    FileStore files_;
    Language language_;
    Clock now_;
    const ResourceBundle& resources_;
    std::map<std::string, DrawingIdeas, std::less<>> downloadedIdeas_;
    std::map<std::string, DrawingIdeas, std::less<>> bundledIdeas_;
    bool checking_ = false;
    TaskScope tasks_;
};

} // namespace orvi
