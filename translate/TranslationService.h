#pragma once

#include <optional>
#include <string>

// Where the user's translation service is and the key it issued, from the user's own settings.
namespace translate {

struct TranslationService {
    std::string address; // "http://host[:port]" or "https://host[:port]", nothing after it
    std::string key;     // ASCII letters and digits
};

// "translate.conf" in the user's configuration folder, the folder of the user's registry store.
std::string TranslationSettingsPath();

// The service's address and key, read afresh: each from the environment (QUORIN_TRANSLATE_SERVICE,
// QUORIN_TRANSLATE_KEY) when set there, else from the lines "service=" and "key=" of the settings
// file. The file counts only when it is a regular file of the user, not reached through a symbolic
// link, that neither group nor others may access. A bare host is an http address. A malformed
// value and an unsafe file are ignored; none when either value is missing. Each reason is told
// once per process in one line on standard error that names the file or the variable, never a
// value.
std::optional<TranslationService> ReadTranslationService();

} // namespace translate
