/*
 * Checks group names against the working list of groups and decides how an add-on's path is
 * stored, with the messages for the name rules. CheckGroupName returns the first rule the name
 * breaks, in a fixed order.
 */
#include "dictui/core/ListRules.h"

#include "engine/support/DiskObject.h"
#include "platform/base/files/Path.h"
#include "platform/base/text/CodePage.h"

namespace dictui {

GroupNameCheck CheckGroupName(const CDictGroupArray& groups, const CString& name,
                              const CDictGroup* editing) {
    // The order decides which check a name fails first: empty, then '|', then the editing group's
    // own name, then the other names.
    if (name.IsEmpty()) {
        return GroupNameCheck::Empty;
    }
    if (name.Find('|') >= 0) {
        return GroupNameCheck::HasSeparator;
    }
    // Accepted before the scan, since the list may hold the group being edited, whose name would
    // otherwise count as taken, for instance when only its letter case changes.
    if (editing != nullptr && editing->m_strName.CompareNoCase(name) == 0) {
        return GroupNameCheck::Accepted;
    }
    for (const auto& group : groups) {
        if (group->m_strName.CompareNoCase(name) == 0) {
            return GroupNameCheck::Taken;
        }
    }
    return GroupNameCheck::Accepted;
}

CString EmptyGroupNameText() {
    return CString(platform::Utf8ToCp936("请输入组名称!"));
}

CString GroupNameSeparatorText() {
    return CString(platform::Utf8ToCp936("组名称不能含有\"|\"!"));
}

CString AddOnPathForStorage(const CString& path, const CString& installFolder) {
    CString stored = path;
    // Addresses and relative paths are kept unchanged; only an absolute path is passed to
    // MakeRelativePath, which writes into the copy.
    if (!platform::IsAddress(path) && platform::IsAbsolutePath(path)) {
        MakeRelativePath(stored, path, installFolder);
    }
    return stored;
}

} // namespace dictui
