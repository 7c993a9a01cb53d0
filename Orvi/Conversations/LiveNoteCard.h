#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;

namespace orvi {

class PlayedAnimation;

// A live note someone else is drawing now: their initials, "<name> is drawing now" with a breathing
// green dot (on up to three lines), and a Join button. A tap anywhere joins while joining is
// allowed.
class LiveNoteCard : public QWidget {
    Q_OBJECT
  public:
    static constexpr double dimOpacity = 0.35;
    static constexpr double pulseSeconds = 0.9;

    LiveNoteCard(QString name, bool enabled, std::function<void()> join, QWidget* parent = nullptr);
    ~LiveNoteCard() override;

    void set(QString name, bool enabled, std::function<void()> join);
    double dotOpacity() const { return dot_; }
    QString drawingNowText() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The title as drawn at the card's width: whole on up to three lines, cut only where even three
    // are too short.
    QStringList titleLines() const { return titleLinesAt(width()); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void runJoin();
    QStringList titleLinesAt(double width) const;
    double titleRoom(double width) const;

    QString name_;
    bool enabled_;
    std::function<void()> join_;
    QAbstractButton* button_;
    std::unique_ptr<PlayedAnimation> pulse_;
    double dot_ = 1;
};

} // namespace orvi
