#include "Orvi/Services/DailyUsageStatistics.h"

#include "OrviCore/Support/AtomicFile.h"

#include <QTimer>

#include <fstream>
#include <sstream>

namespace orvi {

namespace {

constexpr std::string_view sharingKey = "usage_sharing";
constexpr std::string_view eraseOwedKey = "usage_erase_owed";
constexpr std::string_view lastAttemptKey = "usage_last_attempt";

// The table of a day file; empty for a file that is missing or does not read as a whole.
std::map<std::string, UsageDay, std::less<>> readDays(const std::filesystem::path& file) {
    std::ifstream input(file, std::ios::binary);
    if (!input) {
        return {};
    }
    std::stringstream text;
    text << input.rdbuf();
    const auto document = json::parse(text.str());
    if (!document || !document->is_array()) {
        return {};
    }
    std::map<std::string, UsageDay, std::less<>> days;
    for (const json::Value& record : *document) {
        auto day = UsageDay::fromJson(record);
        if (!day) {
            return {};
        }
        // Of two records of one day, the later one wins.
        days.insert_or_assign(day->day, std::move(*day));
    }
    return days;
}

} // namespace

DailyUsageStatistics::DailyUsageStatistics(Preferences preferences, std::filesystem::path file,
                                           std::optional<Transport> transport, std::string appVersion,
                                           std::string osVersion, Clock now,
                                           std::chrono::milliseconds flushDelay)
    : preferences_(std::move(preferences)), file_(std::move(file)), transport_(std::move(transport)),
      appVersion_(std::move(appVersion)), osVersion_(std::move(osVersion)), now_(std::move(now)),
      zone_(QTimeZone::systemTimeZone()), flushDelay_(flushDelay),
      shared_(preferences_.boolean(sharingKey, false)) {
    if (shared_) {
        days_ = readDays(file_);
    } else {
        removeFile();
    }
}

std::string DailyUsageStatistics::dayKey(const QDateTime& date) const {
    return date.toTimeZone(zone_).date().toString("yyyy-MM-dd").toStdString();
}

void DailyUsageStatistics::increment(std::string_view key, int64_t amount) {
    updateToday([&](UsageDay& day) { day.count(key, amount); });
}

void DailyUsageStatistics::record(UsageHistogram histogram, int64_t value) {
    updateToday([&](UsageDay& day) { day.observe(histogram, value); });
}

void DailyUsageStatistics::gauge(std::string_view key, int64_t value) {
    updateToday([&](UsageDay& day) { day.gauge(key, value); });
}

void DailyUsageStatistics::updateToday(const std::function<void(UsageDay&)>& change) {
    if (!shared_) {
        return;
    }
    const std::string today = dayKey(now_());
    auto found = days_.find(today);
    if (found == days_.end()) {
        found = days_.emplace(today, UsageDay(today)).first;
    }
    change(found->second);
    scheduleFlush();
}

void DailyUsageStatistics::scheduleFlush() {
    if (flushing_) {
        return; // the pending write covers this change
    }
    flushing_ = true;
    QTimer::singleShot(flushDelay_, this, [this] {
        flushing_ = false;
        flush();
    });
}

void DailyUsageStatistics::flush() {
    if (!shared_) {
        return;
    }
    if (days_.empty()) {
        removeFile();
        return;
    }
    json::Value list = json::Value::array();
    for (const auto& [key, day] : days_) {
        list.push_back(day.toJson());
    }
    const auto text = json::dump(list);
    if (!text) {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(file_.parent_path(), ignored);
    // A failed write keeps the table, which the next write tries again.
    (void)AtomicFile::write(file_, *text);
}

void DailyUsageStatistics::removeFile() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void DailyUsageStatistics::appDidBecomeActive() {
    sessionStartedAt_ = now_();
    sendIfDue(false);
}

void DailyUsageStatistics::appDidEnterBackground() {
    if (sessionStartedAt_) {
        const int64_t seconds = std::max<int64_t>(sessionStartedAt_->secsTo(now_()), 0);
        sessionStartedAt_.reset();
        increment("sessions", 1);
        increment("app_seconds", seconds);
        record(UsageHistogram::sessionSeconds, seconds);
    }
    flush();
}

void DailyUsageStatistics::shareUsage() {
    if (shared_) {
        return;
    }
    assign(shared_, true);
    (void)preferences_.set(sharingKey, true);
    (void)preferences_.set(eraseOwedKey, false);
}

void DailyUsageStatistics::setShared(bool on) {
    if (on) {
        shareUsage();
        return;
    }
    if (!shared_) {
        return;
    }
    assign(shared_, false);
    (void)preferences_.set(sharingKey, false);
    (void)preferences_.set(eraseOwedKey, true);
    days_.clear();
    removeFile();
    sendIfDue(true);
}

std::vector<std::string> DailyUsageStatistics::pendingDays(const std::string& today) const {
    std::vector<std::string> pending;
    for (const auto& [key, day] : days_) {
        if (key < today && !day.isEmpty()) {
            pending.push_back(key);
        }
    }
    return pending;
}

void DailyUsageStatistics::sendIfDue(bool force) {
    if (!transport_ || sending_) {
        return;
    }
    const std::string today = dayKey(now_());
    if (!preferences_.boolean(eraseOwedKey, false) && !force) {
        if (!shared_ || pendingDays(today).empty() || preferences_.string(lastAttemptKey, "") == today) {
            return;
        }
    }
    sending_ = true;
    tasks_.start(upload(today));
}

QCoro::Task<void> DailyUsageStatistics::upload(std::string today) {
    if (preferences_.boolean(eraseOwedKey, false)) {
        auto erased = co_await transport_->erase(tasks_.token());
        if (!erased) {
            sending_ = false; // still owed: tried again at the next activation
            co_return;
        }
        (void)preferences_.set(eraseOwedKey, false);
    }
    if (!shared_) {
        sending_ = false;
        co_return;
    }
    // Stored first, so that a failed attempt is also today's one attempt.
    (void)preferences_.set(lastAttemptKey, today);
    flush();
    const std::string cutoff = dayKey(now_().addDays(-window));
    for (const std::string& key : pendingDays(today)) {
        if (tasks_.token().isCancelled()) {
            co_return; // going: the rest waits for the next run
        }
        if (!shared_ || !days_.contains(key)) {
            break; // sharing was switched off during an earlier send
        }
        if (key >= cutoff) {
            api::DailyAnalyticsDTO day = body(days_.at(key));
            auto sent = co_await transport_->send(std::move(day), tasks_.token());
            if (!sent && tasks_.token().isCancelled()) {
                co_return; // going: this day and the rest wait for the next run
            }
            const auto* refused = sent ? nullptr : std::get_if<APIError::Service>(&sent.error().value);
            const bool givenUp = refused && (refused->status == 400 || refused->status == 413);
            if (!sent && !givenUp) {
                break; // this day and the later ones wait for the next attempt
            }
        }
        days_.erase(key);
        flush();
    }
    sending_ = false;
    // Switching off during the sends owes an erase that could not start while they ran.
    if (preferences_.boolean(eraseOwedKey, false)) {
        sendIfDue(true);
    }
}

api::DailyAnalyticsDTO DailyUsageStatistics::body(const UsageDay& day) const {
    api::DailyAnalyticsDTO dto;
    dto.day = day.day;
    dto.appVersion = appVersion_;
    dto.osVersion = osVersion_;
    dto.counters = {day.counters.begin(), day.counters.end()};
    dto.gauges = {day.gauges.begin(), day.gauges.end()};
    dto.histograms = {day.histograms.begin(), day.histograms.end()};
    return dto;
}

} // namespace orvi
