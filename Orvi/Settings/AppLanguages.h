#pragma once

#include "Orvi/Store/SettingsFile.h"
#include "OrviCore/Support/RawValues.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace orvi {

class Localization;
class ResourceBundle;

// Which language the app shows its texts in: the one the system picks for it, or English whatever
// the system's language.
enum class AppLanguage { system, english };

template <> struct RawValues<AppLanguage> {
    static constexpr std::array<std::string_view, 2> values{"system", "english"};
};

// The in-app language choice, kept in the user's settings under "app.language" ("english" while
// English is chosen, absent otherwise), and the language the app's string tables are read in.
// Every change raises `generation`, which rebuilds the screens with their texts looked up afresh.
// Main thread.
class AppLanguages : public ObservableObject {
    Q_OBJECT
  public:
    static constexpr std::string_view key = "app.language";

    // `systemLanguages`: the system's preferred languages, most wanted first.
    AppLanguages(std::shared_ptr<SettingsFile> defaults, const ResourceBundle& bundle,
                 Localization& localization, QStringList systemLanguages);

    // The process's one setting, over the standard settings, the app's strings and the system's
    // languages; made on first use.
    static AppLanguages& shared();

    AppLanguage current() const { return current_; }
    int64_t generation() const { return generation_; }
    void choose(AppLanguage language);

    // The language code in force ("en"): English when chosen; otherwise the base code of the first
    // system language the app has a string table for, and English when it has none. Worked out
    // once per choice: the tables and the system's languages stay for the run.
    const QString& activeLanguage() const { return active_; }

  private:
    QString findActiveLanguage() const;
    bool hasTable(const QString& language) const;

    std::shared_ptr<SettingsFile> defaults_;
    const ResourceBundle& bundle_;
    Localization& localization_;
    QStringList systemLanguages_;
    AppLanguage current_ = AppLanguage::system;
    QString active_;
    int64_t generation_ = 0;
};

} // namespace orvi
