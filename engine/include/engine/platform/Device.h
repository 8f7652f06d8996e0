#pragma once

#include <string>
#include <vector>

namespace engine {

/// The platforms the engine runs on.
enum class TargetPlatform { Desktop, Android };

/// The platform the process runs on: Desktop unless a host said otherwise (the JVM host sets Android).
TargetPlatform getTargetPlatform();
/// Set by the host at start-up.
void setTargetPlatform(TargetPlatform platform);

/// The device language as a lower-case ISO 639 code ("en", "ja", "fr"); "en" until the host sets one.
std::string getCurrentLanguageCode();
/// Sets the device language from a code or a locale ("ja", "fr_FR.UTF-8", "pt-BR"); anything that is not
/// a language code reads as "en".
void setCurrentLanguageCode(const std::string& codeOrLocale);
/// The language code of a locale or code: "fr_FR.UTF-8" → "fr", "de" → "de"; "C", "POSIX", "" and other
/// text that is not a 2–3 letter code → "en".
std::string languageCodeFromLocale(const std::string& locale);
/// The desktop's language: the value of "--lang CODE" or "--lang=CODE" in `arguments` if given, else the
/// locale in `langEnvironment` (the LANG variable, may be null), read with `languageCodeFromLocale`.
std::string desktopLanguageCode(const std::vector<std::string>& arguments, const char* langEnvironment);

/// The desktop's folder for saved data: the value of "--data-dir DIR" or "--data-dir=DIR" in `arguments`,
/// else `xdgDataHome`/zentrova, else `home`/.local/share/zentrova (either variable may be null or empty),
/// else "zentrova-data" in the current folder.
std::string desktopDataDirectory(const std::vector<std::string>& arguments, const char* xdgDataHome,
                                 const char* home);

}  // namespace engine
