#pragma once

#include <QString>
#include <QWidget>

namespace orvi {

// The first characters of the first two words of a display name, upper-cased; "?" without a word.
QString initials(const QString& name);

// A person's round avatar of `size` points: their initials on the accent disc. Hidden from
// accessibility; whatever shows it names the person. Main thread.
class ContactAvatar : public QWidget {
    Q_OBJECT
  public:
    ContactAvatar(QString name, int size, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    QSize sizeHint() const override { return {size_, size_}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
    int size_;
};

} // namespace orvi
