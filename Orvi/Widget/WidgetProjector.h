#pragma once

#include "Orvi/Domain/Conversation.h"
#include "Orvi/Domain/Note.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Widget/WidgetProjection.h"
#include "OrviPlatform/Concurrency/TaskScope.h"

#include <QCoroTask>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvi {

class WidgetSources;

// Writes the widget's folder: every pass rebuilds the projection of the signed-in account's
// conversations from the app's local data, carries forward the note each widget showed, copies the
// pictures in, writes the projection file, removes the pictures no entry names and asks the widget
// host to reload. Recorded changes say whose drawing moved, so that a pass can decide whether the
// widget follows it. At most one run of passes exists; changes that arrive meanwhile make exactly
// one more pass. Main thread.
class WidgetProjector {
  public:
    using Account = std::function<std::optional<std::string>()>;
    using Clock = std::function<int64_t()>;
    using Changes = std::map<std::string, std::vector<WidgetChange>>;

    // The kind under which the widget extension registers its widget.
    static constexpr char widgetKind[] = "OrviWidget";

    // Without a folder the projector never writes.
    WidgetProjector(std::optional<std::filesystem::path> folder, Account account,
                    std::shared_ptr<WidgetSources> sources, std::function<void()> reload, Clock now);

    // The app group's widget folder; none without an app group. Creates nothing.
    static std::optional<std::filesystem::path> sharedFolder();
    // The platform's reload of this widget's timelines.
    static void reloadWidgetTimelines();

    // Adds the change to those of the conversation and asks for a pass.
    void record(WidgetChange change, const std::string& conversationId);
    void schedule();
    // Opens the projector again after a sign-out and asks for a pass.
    void reopen();
    // For sign-out: stops writing, drops the pending changes and erases the widget's data.
    void close();
    // The owner's last call: no pass starts from now on, and it returns once the running one ended.
    void end();

    // The link key in force; none without a folder or an account, or while closed.
    std::optional<std::string> linkKey() const;
    const std::optional<std::filesystem::path>& folder() const { return folder_; }
    std::optional<std::string> account() const { return account_(); }
    const std::optional<std::string>& closedFor() const { return closedFor_; }
    bool isRunning() const { return running_.has_value(); }

    // The conversation's name unless blank, else its members' names, else "conversation_unnamed".
    static std::string title(const Conversation& conversation);

  private:
    QCoro::Task<> run(CancellationToken cancellation);
    QCoro::Task<> project(Changes changes, CancellationToken cancellation);
    QCoro::Task<WidgetProjection::Conversation>
    entry(const Conversation& conversation, const std::string& account,
          const std::optional<std::string>& partner, const std::optional<WidgetProjection>& previous,
          const std::vector<WidgetChange>& changes, std::set<std::string>& kept);
    QCoro::Task<> placePicture(WidgetProjection::Conversation& entry, const Note& note,
                               const std::optional<WidgetProjection::Conversation>& previous,
                               std::set<std::string>& kept);
    void commit(WidgetProjection projection, const std::set<std::string>& kept) const;
    std::filesystem::path pictures() const;

    const std::optional<std::filesystem::path> folder_;
    const Account account_;
    const std::shared_ptr<WidgetSources> sources_;
    const std::function<void()> reload_;
    const Clock now_;
    Changes pending_;
    // The cancellation of the run under way.
    std::optional<CancellationToken> running_;
    bool again_ = false;
    std::optional<std::string> closedFor_;
    TaskScope tasks_;
};

} // namespace orvi
