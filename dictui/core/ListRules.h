#pragma once

#include "engine/config/DictGroup.h"
#include "platform/base/text/String.h"

// What the group and add-on pages accept. Texts are code page 936.
namespace dictui {

enum class GroupNameCheck {
    Accepted,
    Empty,        // no name
    HasSeparator, // holds '|', which joins group names in the option lists
    Taken,        // another group of the list has it, without regard to case
};
// Checks a group name against the working list. editing is the group whose name changes (null
// for a new group): its own name, in any letter case, is accepted.
GroupNameCheck CheckGroupName(const CDictGroupArray& groups, const CString& name,
                              const CDictGroup* editing);
// The messages (caption "错误") of an empty name and of one holding '|'.
CString EmptyGroupNameText();
CString GroupNameSeparatorText();

// How an add-on's page address or icon file is stored: a path inside the installation folder
// relative to it ("./..."); addresses and other paths as they are.
CString AddOnPathForStorage(const CString& path, const CString& installFolder);

} // namespace dictui
