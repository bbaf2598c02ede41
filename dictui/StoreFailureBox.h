#pragma once

#include "dictui/core/StoreMessages.h"
#include "platform/base/text/String.h"

class QWidget;
class UiServices;

// Shows the message for a user dictionary that could not be locked or written ("错误", error
// icon), with the reason of a write that failed when it is known.
void ShowStoreFailure(QWidget* owner, UiServices& services, dictui::StoreFailure failure,
                      const CString& dictName, const CString& reason = {});
