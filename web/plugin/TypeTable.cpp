/*
 * Static tables describe the type library. Each interface lists its methods with their dispatch
 * ids, each class points at the interface it exposes, and the library record ties both arrays
 * together.
 */
#include "web/plugin/TypeTable.h"

#include "plugin/PluginIdentifiers.h"

namespace plugin {
namespace {

constexpr com::MethodInfo kSaveHtmlMethods[] = {
    {"SaveRemarkHtml", 1, "方法SaveRemarkHtml"},
};
constexpr com::MethodInfo kRemarkHtmlMethods[] = {
    {"RemarkAll", 1, "方法RemarkAll"},
    {"RemarkSelect", 2, "方法RemarkSelect"},
};

const com::InterfaceInfo kInterfaces[] = {
    {"ISaveHtml", kSaveHtmlInterface, "ISaveHtml 接口", kSaveHtmlMethods},
    {"IRemarkHtml", kRemarkHtmlInterface, "IRemarkHtml 接口", kRemarkHtmlMethods},
};

// The classes point at interfaces by index. Reordering kInterfaces changes which class exposes
// which interface, and what kSaveHtmlInfo and kRemarkHtmlInfo refer to.
const com::ClassInfo kClassInfos[] = {
    {"SaveHtml", kSaveHtmlClass, "SaveHtml Class", &kInterfaces[0]},
    {"RemarkHtml", kRemarkHtmlClass, "RemarkHtml Class", &kInterfaces[1]},
};

} // namespace

const com::TypeLibraryInfo kTypeLibrary = {
    "KornavelleLib", kLibraryId, 1, 0, "Kornavelle 1.0 类型库", kInterfaces, kClassInfos,
};
// These references are bound to elements of the file-local array, which is how they stay reachable
// from other files.
const com::InterfaceInfo& kSaveHtmlInfo = kInterfaces[0];
const com::InterfaceInfo& kRemarkHtmlInfo = kInterfaces[1];

} // namespace plugin
