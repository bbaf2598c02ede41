#pragma once

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>

#include <memory>

// The icons of every folder tree: one icon provider, made on first use (after the application
// object), and file icons by extension only, so that no file is opened to choose its icon.
class CShellIconList {
public:
    static CShellIconList& Instance();

    QIcon FolderIcon();
    QIcon DriveIcon();
    QIcon NetworkIcon();
    QIcon ComputerIcon();
    QIcon FileIcon(const QString& fileName);
    // The icon with the share emblem in its lower left corner.
    QIcon SharedIcon(const QIcon& icon);

private:
    QFileIconProvider& Provider();

    std::unique_ptr<QFileIconProvider> m_provider;
    QHash<QString, QIcon> m_byExtension;
    QIcon m_sharedFolder;
};
