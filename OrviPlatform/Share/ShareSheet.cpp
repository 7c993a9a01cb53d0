#include "OrviPlatform/Share/ShareSheet.h"

#include "OrviPlatform/Resources/Localization.h"
#include "OrviPlatform/UI/Accessibility.h"
#include "OrviPlatform/UI/Label.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace orvi {

namespace {

QString savePathFromDialog(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, localized("share_save_as"), suggested);
}

QPushButton* activity(const QString& titleKey, const QString& identifier, QWidget* parent) {
    auto* button = new QPushButton(localized(titleKey), parent);
    button->setObjectName(identifier);
    button->setMinimumHeight(48);
    button->setStyleSheet("QPushButton { color: #F2F5F1; background: #17201A; border: 1px solid #2A312B;"
                          " border-radius: 12px; font-size: 16px; }");
    return button;
}

// The sheet's title and one button an activity.
QWidget* sheetContent(bool files) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 28);
    layout->setSpacing(10);
    auto* title = new Label(localized("share_title"), content);
    title->setObjectName("share.title");
    accessibility::setHeader(title);
    layout->addWidget(title);
    layout->addWidget(activity("share_copy", "share.copy", content));
    if (files) {
        layout->addWidget(activity("share_save_as", "share.save-as", content));
    }
    return content;
}

bool allFiles(const QList<QUrl>& items) {
    return !items.isEmpty() && std::ranges::all_of(items, &QUrl::isLocalFile);
}

} // namespace

ShareSheet::ShareSheet(QWidget* host, QList<QUrl> items, std::function<void()> onDismiss,
                       ChooseSavePath chooseSavePath)
    : Sheet(host, sheetContent(allFiles(items)), nullptr, std::move(onDismiss)), items_(std::move(items)) {
    setObjectName("share.sheet");
    accessibility::setModal(this);
    connect(panel()->findChild<QPushButton*>("share.copy"), &QPushButton::clicked, this, [this] {
        copy(items_);
        dismiss();
    });
    if (auto* saving = panel()->findChild<QPushButton*>("share.save-as")) {
        const auto choose = chooseSavePath ? std::move(chooseSavePath) : ChooseSavePath(savePathFromDialog);
        connect(saving, &QPushButton::clicked, this, [this, choose] {
            const QString file = items_.front().toLocalFile();
            const QString suggested = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                                          .filePath(QFileInfo(file).fileName());
            const QString path = choose(this, suggested);
            if (!path.isEmpty()) {
                saveCopy(file, path);
            }
            dismiss();
        });
    }
}

void ShareSheet::copy(const QList<QUrl>& items) {
    auto* data = new QMimeData;
    data->setUrls(items);
    // Links also go as text, so that they paste into any text field, a chat's among them.
    if (std::none_of(items.begin(), items.end(), [](const QUrl& item) { return item.isLocalFile(); })) {
        QStringList links;
        for (const QUrl& item : items) {
            links << item.toString();
        }
        data->setText(links.join('\n'));
    }
    if (items.size() == 1 && items.front().isLocalFile() && items.front().toLocalFile().endsWith(".gif")) {
        QFile file(items.front().toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            data->setData("image/gif", file.readAll());
        }
    }
    QApplication::clipboard()->setMimeData(data);
}

bool ShareSheet::saveCopy(const QString& file, const QString& path) {
    const QFileInfo target(path);
    const QString staged = target.dir().filePath("." + target.fileName() + ".partial");
    QFile::remove(staged);
    if (!QFile::copy(file, staged)) {
        QFile::remove(staged);
        return false;
    }
    // The person chose this name in the dialog, which asked before replacing a file.
    if (std::rename(staged.toLocal8Bit().constData(), path.toLocal8Bit().constData()) != 0) {
        QFile::remove(staged);
        return false;
    }
    return true;
}

} // namespace orvi
