#pragma once

#include "platform/com/Guid.h"

// What the browser plug-in and its host agree on: the library's file, the name the context-menu
// entries give it, its classes and the registry key that holds the installation folder.
namespace plugin {

// The library as it is built, beside the main program.
inline constexpr const char* kLibraryFileName = "Pendrel.so";
// The name that stored context-menu entries and registered paths give it, kept so that those
// written by earlier installations still find it; read as kLibraryFileName (docs/addon-abi.md).
inline constexpr const char* kRegisteredLibraryName = "Pendrel.dll";
// HKEY_CURRENT_USER: value "Path", the installation folder.
inline constexpr const char* kPluginKey = "Software\\Harvo\\Pendrel";

inline constexpr GUID kLibraryId = {
    0x5DA8467A, 0x0897, 0x4681, {0xBC, 0xB1, 0xD1, 0xE6, 0xAE, 0xC3, 0xC6, 0x7A}};
inline constexpr CLSID kSaveHtmlClass = {
    0x1421AE6F, 0x677E, 0x4249, {0xA3, 0x01, 0x2C, 0xCE, 0x6A, 0x9F, 0x76, 0x5B}};
inline constexpr IID kSaveHtmlInterface = {
    0x899A9F3B, 0x3F19, 0x4CD6, {0xB7, 0x47, 0xF8, 0x9E, 0x6F, 0x97, 0xA9, 0xEA}};
inline constexpr CLSID kRemarkHtmlClass = {
    0x2A15F046, 0xA6C4, 0x4EAE, {0x9E, 0xB7, 0xB9, 0x03, 0x31, 0xAF, 0xE5, 0xFB}};
inline constexpr IID kRemarkHtmlInterface = {
    0x0042BA40, 0xE0DF, 0x43AD, {0xA3, 0x3C, 0x3D, 0xB7, 0x69, 0x13, 0x19, 0x11}};
inline constexpr GUID kApplicationId = {
    0xD7AEF052, 0x500D, 0x45D7, {0xA2, 0x91, 0x58, 0xEE, 0xA9, 0x61, 0x7E, 0xB7}};

inline constexpr const char* kRemarkHtmlProgId = "Kornavelle.RemarkHtml.1";
inline constexpr const char* kSaveHtmlProgId = "Kornavelle.SaveHtml.1";

// The classes the library serves, for a check of their registration.
inline constexpr CLSID kClasses[] = {kSaveHtmlClass, kRemarkHtmlClass};

} // namespace plugin
