#pragma once
// The backup dialog's drive list and folder list, over the folders of this computer.
//
// DriveList lists the places to start from (the user's home, the mounted volumes). FolderList shows
// the path of its current folder (each folder up to the root, open) and the folders inside it;
// double-clicking an entry opens it (it becomes the current folder), a single click only selects it.

#include <QComboBox>
#include <QListWidget>

class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);
    // Lists the places afresh.
    void refresh();
    // The root folder of the chosen place.
    QString drive() const;
    // Chooses the place whose root is `path` (added when it is not listed).
    void setDrive(const QString& path);
};

class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);
    // The current (last opened) folder.
    QString path() const { return path_; }
    void setPath(const QString& path);
    // The folder an entry stands for.
    QString folderAt(int row) const;

signals:
    void pathChanged(const QString& path);
    // A click on an entry (the current folder does not change).
    void folderClicked();

private:
    void fill();
    QString path_;
};
