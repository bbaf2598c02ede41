#pragma once

#include "platform/base/text/String.h"

#include <memory>
#include <optional>

#include <QTreeWidgetItem>

// The record of one folder tree item.
class CFolderTreeItem {
public:
    // A network item's place: a workgroup, a server ("//nas") or one of its shares.
    struct NetworkResource {
        int displayType = 0; // 1 workgroup or domain, 2 server, 3 share
        CString server;      // a workgroup's name, a server's, or a share's server
        CString share;
        CString scheme; // "smb", "nfs", "sftp"
    };

    // Full path; a share's mount folder, "//server/share" while it is not mounted; empty for the
    // computer and network nodes and for workgroups.
    CString m_strPath;
    CString m_strName; // the entry's own name (the mount point of a drive, "//server" of a server)
    std::optional<NetworkResource> m_netResource;
    bool m_bNetworkItem = false; // the network node and everything below it
    bool m_bLabelDiffers = false;
    bool m_bIsFile = false;
    bool m_bCompressed = false;
    bool m_bEncrypted = false;
};

// A tree item that owns its record; copies are deep.
class FolderTreeWidgetItem : public QTreeWidgetItem {
public:
    explicit FolderTreeWidgetItem(std::unique_ptr<CFolderTreeItem> record)
        : m_record(std::move(record)) {}
    CFolderTreeItem& Record() { return *m_record; }
    const CFolderTreeItem& Record() const { return *m_record; }

private:
    std::unique_ptr<CFolderTreeItem> m_record;
};
