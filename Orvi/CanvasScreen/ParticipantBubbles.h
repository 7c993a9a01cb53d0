#pragma once

#include "Orvi/Canvas/Model/CommentBubble.h"
#include "OrviCore/Concurrency/CancellationToken.h"
#include "OrviCore/Live/SessionCanvas.h"
#include "OrviPlatform/Concurrency/TaskScope.h"
#include "OrviPlatform/UI/HeldWork.h"

#include <QCoroTask>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvi {

// The people in the live room over the canvas: one capsule per person (a person with several
// devices shows once), their initials, or their full name for 3 seconds when they come, when the
// view first shows and after a tap; under it the comment bubble of that person, if any. Main thread;
// its waits hold it through a QPointer.
class ParticipantBubbles : public QWidget, public HeldWork {
    Q_OBJECT
  public:
    // A wait on the monotonic clock.
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)>;
    static constexpr std::chrono::milliseconds expansion{3000};

    explicit ParticipantBubbles(Sleep sleep, QWidget* parent = nullptr);

    // The room's devices in the session's order, names by user id, comment bubbles by author.
    void setPeople(const std::vector<PeerIdentity>& peers, const std::map<std::string, std::string>& names,
                   const std::map<std::string, CommentBubble>& comments);
    // The first two letters of the name, upper-cased; "?" when it has none.
    static QString initials(const QString& name);

    // The people shown, in order of first appearance.
    const std::vector<std::string>& people() const { return people_; }
    bool expanded(const std::string& userId) const;
    void expand(const std::string& userId);
    // Ends the work this started, waiting for it: for its parent, while the parent is still whole.
    void endWork() override { tasks_.end(); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    QString nameOf(const std::string& userId) const;
    QCoro::Task<void> collapseLater(std::string userId, uint64_t expansion);

    Sleep sleep_;
    std::vector<std::string> people_;
    std::map<std::string, std::string> names_;
    std::map<std::string, CommentBubble> comments_;
    // Each person's latest expansion while it lasts; a later tap replaces it.
    std::map<std::string, uint64_t> expandedBy_;
    uint64_t expansions_ = 0;
    bool appeared_ = false;
    TaskScope tasks_;
};

} // namespace orvi
