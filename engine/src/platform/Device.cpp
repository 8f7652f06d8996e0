#include "engine/platform/Device.h"

#include <cctype>
#include <mutex>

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
    std::string code = languageCodeFromLocale(codeOrLocale);
    std::lock_guard<std::mutex> lock(g_deviceMutex);
    g_languageCode = std::move(code);
}

std::string languageCodeFromLocale(const std::string& locale) {
    // The language is what comes before the territory ("_" or "-"), codeset (".") or modifier ("@").
    const std::size_t end = locale.find_first_of("_-.@");
    const std::string language = locale.substr(0, end);
    if (language.size() < 2 || language.size() > 3) {
        return "en";
    }
    std::string code;
    for (const char c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return "en";
        }
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string desktopLanguageCode(const std::vector<std::string>& arguments, const char* langEnvironment) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--lang" && i + 1 < arguments.size()) {
            return languageCodeFromLocale(arguments[i + 1]);
        }
        if (argument.rfind("--lang=", 0) == 0) {
            return languageCodeFromLocale(argument.substr(7));
        }
    }
    return languageCodeFromLocale(langEnvironment ? langEnvironment : "");
}

}  // namespace engine
