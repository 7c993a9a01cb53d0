#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace orvi {

// A request for processing time in the background.
struct ProcessingTaskRequest {
    QString identifier;
    bool requiresNetworkConnectivity = false;
    bool requiresExternalPower = false;
};

enum class BackgroundTaskError {
    notPermitted, // no handler is registered for the identifier
};

// One run of a processing task, handed to its handler: the handler says what expiry does and
// reports the end once.
class ProcessingTask {
  public:
    explicit ProcessingTask(QString identifier) : identifier_(std::move(identifier)) {}

    const QString& identifier() const { return identifier_; }
    void setExpirationHandler(std::function<void()> handler) { expiration_ = std::move(handler); }
    // Later calls do nothing.
    void setTaskCompleted(bool success);
    std::optional<bool> result() const { return result_; }

  private:
    friend class DesktopBackgroundTasks;

    QString identifier_;
    std::function<void()> expiration_;
    std::optional<bool> result_;
    std::function<void()> ended_;
};

// Background time and processing tasks. Lent time lets running work go on after the app leaves
// the foreground; a submitted processing task runs later, in the background.
class BackgroundTasks {
  public:
    using TimeID = uint64_t;
    using Launch = std::function<void(std::shared_ptr<ProcessingTask>)>;

    virtual ~BackgroundTasks() = default;
    // None when no time can be lent.
    virtual std::optional<TimeID> beginBackgroundTime(const QString& name,
                                                      std::function<void()> expiration) = 0;
    virtual void endBackgroundTime(TimeID id) = 0;
    // `launch` runs on the main thread for each run of a request with this identifier.
    virtual void registerTask(const QString& identifier, Launch launch) = 0;
    // A later submission of the same identifier replaces the waiting one.
    virtual std::expected<void, BackgroundTaskError> submit(const ProcessingTaskRequest& request) = 0;
};

// The desktop's background tasks. A submitted request runs once: when the app is in the background
// and, if it asks for one, the network is usable; or, failing that, before the process exits. Lent
// time and running tasks keep the process alive after its window closed, each until it ends or its
// budget runs out; then its expiration handler runs and it no longer holds the process.
class DesktopBackgroundTasks : public QObject, public BackgroundTasks {
    Q_OBJECT
  public:
    static constexpr std::chrono::milliseconds standardBudget{30000};

    explicit DesktopBackgroundTasks(std::chrono::milliseconds budget = standardBudget,
                                    std::function<bool()> networkUsable = {}, QObject* parent = nullptr);

    // The process's one instance, which the app's services and its exit share.
    static DesktopBackgroundTasks& shared();

    std::optional<TimeID> beginBackgroundTime(const QString& name, std::function<void()> expiration) override;
    void endBackgroundTime(TimeID id) override;
    void registerTask(const QString& identifier, Launch launch) override;
    std::expected<void, BackgroundTaskError> submit(const ProcessingTaskRequest& request) override;

    // Told by the app whenever it enters or leaves the background.
    void setInBackground(bool inBackground);
    // Runs what waits for a usable network, when it has become usable.
    void networkChanged();
    // Runs every waiting request now and emits `finished` once nothing keeps the process alive.
    void finishBeforeExit();
    bool keepsProcessAlive() const;

  Q_SIGNALS:
    void finished();

  private:
    struct Lent {
        std::function<void()> expiration;
        std::unique_ptr<QTimer> budget;
    };
    struct Running {
        std::shared_ptr<ProcessingTask> task;
        std::unique_ptr<QTimer> budget;
    };

    void runDue(bool beforeExit);
    void run(const ProcessingTaskRequest& request);
    std::unique_ptr<QTimer> budgetTimer(std::function<void()> expire);
    void checkFinished();

    std::chrono::milliseconds budget_;
    std::function<bool()> networkUsable_;
    std::map<QString, Launch> handlers_;
    std::map<QString, ProcessingTaskRequest> waiting_;
    std::map<TimeID, Lent> lent_;
    std::map<uint64_t, Running> running_;
    uint64_t next_ = 1;
    bool inBackground_ = false;
    bool exiting_ = false;
    bool finished_ = false;
};

} // namespace orvi
