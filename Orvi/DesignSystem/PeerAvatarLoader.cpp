#include "Orvi/DesignSystem/PeerAvatarLoader.h"

#include <QWidget>

namespace orvi {

namespace {

// The loader a widget carries, as a child object found by its name.
constexpr char holderName[] = "orvi.peerAvatarLoader";

class Holder : public QObject {
  public:
    Holder(std::shared_ptr<PeerAvatarLoader> loader, QObject* parent)
        : QObject(parent), loader(std::move(loader)) {
        setObjectName(holderName);
    }
    std::shared_ptr<PeerAvatarLoader> loader;
};

} // namespace

void PeerAvatarLoader::install(QWidget* widget, std::shared_ptr<PeerAvatarLoader> loader) {
    delete widget->findChild<QObject*>(holderName, Qt::FindDirectChildrenOnly);
    new Holder(std::move(loader), widget);
}

std::shared_ptr<PeerAvatarLoader> PeerAvatarLoader::of(const QWidget* widget) {
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (auto* holder =
                dynamic_cast<Holder*>(at->findChild<QObject*>(holderName, Qt::FindDirectChildrenOnly))) {
            return holder->loader;
        }
    }
    return nullptr;
}

} // namespace orvi
