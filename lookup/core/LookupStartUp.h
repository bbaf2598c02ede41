#pragma once

#include "platform/base/text/String.h"

// The Qt-free rules of the look-up program's start.

// A name from the options as a path of the installation: an address or an absolute path as it
// is, anything else (an empty name too) below installationFolder.
CString InstallationPath(const CString& name, const CString& installationFolder);
// The result template's file from the option "ResultTemplate": empty for an empty option.
CString ResultTemplateFile(const CString& option, const CString& installationFolder);
// The address the local result view starts on: "about:blank" without a template file, the
// template's "file://" address (percent-encoded) for a path, an address as it is.
CString ResultTemplateUrl(const CString& templateFile);

// "DictVersion" under Software\Harvo\Tambel: whether the first-run font installation was done
// (the value can be read and is above 1), and its mark after a first run (2).
bool CheckDictVersion();
bool WriteDictVersion();
