#pragma once

#include "platform/ui/commands/CommandTables.h"

// The local result view's context menu (menu 130, popup "Browser") and its commands.
constexpr UINT IDR_RESULT_VIEW_MENU = 130;
constexpr UINT ID_RESULT_SPEAK = 32788;      // speak the selected text
constexpr UINT ID_RESULT_SELECT_ALL = 32789; // select the whole page
constexpr UINT ID_RESULT_COPY = 32790;       // copy the selected text
constexpr UINT ID_RESULT_LOOK_UP = 32791;    // look the selected text up

inline constexpr MenuItem kResultViewMenu[] = {
    {MenuItem::Popup, 0, "Browser"},
    {MenuItem::Command, ID_RESULT_SELECT_ALL, "全选(&A)"},
    {MenuItem::Separator},
    {MenuItem::Command, ID_RESULT_SPEAK, "朗读(&S)"},
    {MenuItem::Command, ID_RESULT_COPY, "复制(&C)"},
    {MenuItem::Command, ID_RESULT_LOOK_UP, "查找(&L)"},
    {MenuItem::End},
};
