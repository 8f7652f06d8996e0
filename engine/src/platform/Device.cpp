/*
 * Keeps the process-wide platform and language, and works out the desktop's language and data
 * folder from command line and environment values. The two settings share one mutex, and getters
 * return copies so nothing refers to them outside the lock. Locales pass through one normaliser,
 * so the stored language is always two or three lower-case letters.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <mutex>
#include <optional>

namespace engine {

namespace {
// Hosts may set these from their own threads at start-up while the main loop reads them.
std::mutex g_deviceMutex;
std::string g_languageCode = "en";
#if defined(__ANDROID__)
TargetPlatform g_platform = TargetPlatform::Android;
#else
TargetPlatform g_platform = TargetPlatform::Desktop;
#endif
}  // namespace

TargetPlatform getTargetPlatform() {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    return g_platform;
}

void setTargetPlatform(TargetPlatform platform) {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    g_platform = platform;
}

std::string getCurrentLanguageCode() {
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    return g_languageCode;
}

void setCurrentLanguageCode(const std::string& codeOrLocale) {
    // Worked out before locking, so the mutex is held only for the move.
    std::string code = languageCodeFromLocale(codeOrLocale);
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    g_languageCode = std::move(code);
}

// "pt_BR.UTF-8" gives "pt", and "DE" gives "de". "C" and the empty string are too short and give
// "en".
std::string languageCodeFromLocale(const std::string& locale) {
    // The language is what comes before the territory ("_" or "-"), codeset (".") or modifier ("@").
    const std::size_t end = locale.find_first_of("_-.@");
    const std::string language = locale.substr(0, end);
    if (language.size() < 2 || language.size() > 3) {
        return "en";
    }
    std::string code;
    for (const char c : language) {
        // The cast matters: isalpha is undefined for negative values, which a plain char may hold.
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return "en";
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

namespace {
// The value of "--name VALUE" or "--name=VALUE"; the last one given wins.
std::optional<std::string> optionValue(const std::vector<std::string>& arguments, const std::string& name) {
    std::optional<std::string> value;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Skips the value it takes, so that is not read as an option itself. A name standing last
        // has no value and is ignored.
        if (argument == name && i + 1 < arguments.size()) {
            value = arguments[++i];
        } else if (argument.rfind(name + "=", 0) == 0) {
            value = argument.substr(name.size() + 1);
        }
    }
    return value;
}

bool isSet(const char* variable) {
    return variable != nullptr && variable[0] != '\0';
}
}  // namespace

std::string desktopLanguageCode(const std::vector<std::string>& arguments, const char* langEnvironment) {
    // The option beats the environment even when its value is unusable, which yields "en".
    if (const auto code = optionValue(arguments, "--lang")) {
        return languageCodeFromLocale(*code);
    }
    return languageCodeFromLocale(langEnvironment ? langEnvironment : "");
}

std::string desktopDataDirectory(const std::vector<std::string>& arguments, const char* xdgDataHome,
                                 const char* home) {
    // An empty option counts as not given and falls through to the environment.
    if (const auto directory = optionValue(arguments, "--data-dir"); directory && !directory->empty()) {
        return *directory;
    }
    if (isSet(xdgDataHome)) {
        return std::string(xdgDataHome) + "/zentrova";
    }
    if (isSet(home)) {
        return std::string(home) + "/.local/share/zentrova";
    }
    return "zentrova-data";
}

}  // namespace engine
