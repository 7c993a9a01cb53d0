#pragma once

#include "Orvi/API/APIError.h"
#include "Orvi/API/Bodies/DailyAnalyticsDTO.h"
#include "Orvi/Canvas/Ports/UsageStatistics.h"
#include "Orvi/Services/AppLifecycleObserver.h"
#include "Orvi/Store/Preferences.h"
#include "OrviCore/Usage/UsageDay.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/ObservableObject.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTimeZone>

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvi {

// The app's usage figures, one record per calendar day, kept in a file and uploaded once a day,
// each finished day of the last seven once, oldest first, but only while the person shares usage.
// Turning sharing off forgets everything kept here and owes the backend an erase, asked for at
// every activation until it succeeds. A lifecycle observer: activation starts the session and the
// upload, the background ends the session and writes the file. Main thread.
class DailyUsageStatistics : public ObservableObject, public UsageStatistics, public AppLifecycleObserver {
    Q_OBJECT
  public:
    using Clock = std::function<QDateTime()>;
    // How days reach the backend and how its copy is erased; each ends cancelled at once when the
    // token it is handed is.
    struct Transport {
        std::function<QCoro::Task<std::expected<void, APIError>>(api::DailyAnalyticsDTO, CancellationToken)>
            send;
        std::function<QCoro::Task<std::expected<void, APIError>>(CancellationToken)> erase;
    };

    static constexpr std::chrono::seconds standardFlushDelay{30};
    static constexpr char fileName[] = "usage-pending.json";
    // How many days back a finished day is still sent.
    static constexpr int window = 7;

    // Day keys follow the time zone of the moment of construction.
    DailyUsageStatistics(Preferences preferences, std::filesystem::path file,
                         std::optional<Transport> transport, std::string appVersion, std::string osVersion,
                         Clock now, std::chrono::milliseconds flushDelay = standardFlushDelay);

    bool isShared() const { return shared_; }
    void setShared(bool on);
    // Onboarding's switch: on, without the erase that switching off owes.
    void shareUsage();

    void increment(std::string_view key, int64_t amount) override;
    void record(UsageHistogram histogram, int64_t value) override;
    void gauge(std::string_view key, int64_t value) override;

    void appDidBecomeActive() override;
    void appDidEnterBackground() override;

    // The kept days by day key ("2026-12-16").
    const std::map<std::string, UsageDay, std::less<>>& days() const { return days_; }
    bool sending() const { return sending_; }
    std::string dayKey(const QDateTime& date) const;

  private:
    void updateToday(const std::function<void(UsageDay&)>& change);
    void scheduleFlush();
    void flush();
    void loadDays();
    void removeFile();
    std::vector<std::string> pendingDays(const std::string& today) const;
    void sendIfDue(bool force);
    QCoro::Task<void> upload(std::string today);
    api::DailyAnalyticsDTO body(const UsageDay& day) const;

    Preferences preferences_;
    std::filesystem::path file_;
    std::optional<Transport> transport_;
    std::string appVersion_;
    std::string osVersion_;
    Clock now_;
    QTimeZone zone_;
    std::chrono::milliseconds flushDelay_;
    std::map<std::string, UsageDay, std::less<>> days_;
    bool flushing_ = false;
    bool sending_ = false;
    std::optional<QDateTime> sessionStartedAt_;
    bool shared_ = false;
    TaskScope tasks_;
};

} // namespace orvi
