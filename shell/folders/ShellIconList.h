#pragma once

#include "platform/base/text/String.h"

#include <memory>

#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QString>

// The icons of every folder tree: one icon provider, made on first use (after the application
// object), and file icons by extension only, so that no file is opened to choose its icon.
class CShellIconList {
public:
    static CShellIconList& Instance();

    QIcon FolderIcon();
    QIcon DriveIcon();
    QIcon NetworkIcon();
    QIcon ComputerIcon();
    // By the name's extension, its case ignored.
    const QIcon& FileIcon(const CString& fileName);
    // The icon with the share emblem in its lower left corner.
    QIcon SharedIcon(const QIcon& icon);

private:
    QFileIconProvider& Provider();

    std::unique_ptr<QFileIconProvider> m_provider;
    QHash<QByteArray, QIcon> m_byExtension;
    QIcon m_sharedFolder;
};
