/*
 * Fills two lists from the file system: a combo box of starting places and an indented list around
 * one current folder. Both store the full path as item data next to the shown name, and the code
 * reads that data back, never the caption. They are not connected here; whoever owns them passes a
 * chosen drive on to the folder list.
 */
#include "shell/FolderLists.h"

#include "platform/sys/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setObjectName(QStringLiteral("Drive"));
    refresh();
}

void DriveList::refresh() {
    // Rebuilding would otherwise signal index changes while the list is half filled. The previous
    // choice is restored by its path; when it is no longer listed, the first place is chosen,
    // without a signal.
    const QSignalBlocker block(this);
    const QString current = drive();
    clear();
    for (const sys::Place& place : sys::places())
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), place.name, place.path);
    const int at = findData(current);
    setCurrentIndex(at >= 0 ? at : 0);
}

QString DriveList::drive() const {
    return currentData().toString();
}

void DriveList::setDrive(const QString& path) {
    int at = findData(path);
    if (at < 0) {
        addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), path, path);
        at = count() - 1;
    }
    setCurrentIndex(at);
}

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("Dir"));
    setIconSize(QSize(16, 16));
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(Qt::UserRole).toString()); });
    connect(this, &QListWidget::itemClicked, this, [this] { emit folderClicked(); });
}

void FolderList::setPath(const QString& path) {
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // A path that is not an existing folder is ignored: the list stays as it was and no signal
    // goes out.
    if (!QFileInfo(clean).isDir())
        return;
    path_ = clean;
    fill();
    emit pathChanged(path_);
}

QString FolderList::folderAt(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

void FolderList::fill() {
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The chain from the root down to the current folder, indented by depth.
    QStringList chain;
    // Walks upwards and prepends, so the root ends up first. For /srv/data the chain is /, /srv,
    // /srv/data, indented by 0, 2 and 4 spaces; the folders inside then get 6.
    for (QDir d(path_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int depth = 0;
    for (const QString& folder : std::as_const(chain)) {
        // The root has no file name of its own, so its path serves as the caption.
        const QString name = depth == 0 ? folder : QFileInfo(folder).fileName();
        auto* it = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        it->setData(Qt::UserRole, folder);
        ++depth;
    }
    // Must run before the subfolders are added: at this point the last row is the current folder.
    setCurrentRow(count() - 1);
    const QFileInfoList inside = QDir(path_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : inside) {
        auto* it = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + info.fileName(), this);
        it->setData(Qt::UserRole, info.absoluteFilePath());
    }
}
