#pragma once

#include <string>

// The library's resources: the registry scripts ("REGISTRY" 101, 103, 105) and the context-menu
// pages ("HTML" 201, 211, 212), in code page 936.
namespace plugin {

inline constexpr unsigned kAppIdScript = 101;
inline constexpr unsigned kSaveHtmlScript = 103;
inline constexpr unsigned kRemarkHtmlScript = 105;
inline constexpr unsigned kSavePage = 201;
inline constexpr unsigned kRemarkAllPage = 211;
inline constexpr unsigned kRemarkSelectPage = 212;

// The resource's bytes, or null; they live as long as the library.
const std::string* FindResource(const char* type, unsigned id);

} // namespace plugin
