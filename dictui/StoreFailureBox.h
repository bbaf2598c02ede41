#pragma once

#include "dictui/core/StoreMessages.h"
#include "platform/base/text/String.h"

class QWidget;
class UiServices;

// Shows the message for a user dictionary that could not be locked or written ("错误", error
// icon).
void ShowStoreFailure(QWidget* owner, UiServices& services, dictui::StoreFailure failure,
                      const CString& dictName);
