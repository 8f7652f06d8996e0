/*
 * Checks how the language code, data folder and target platform are chosen. The desktop helpers
 * take arguments and environment values as parameters, so those tests need no real environment.
 * The last test instead goes through setters whose values outlive each call.
 */
#include "engine/platform/Device.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DeviceTest, LocalesAndCodesGiveTheLanguageCode) {
    // The code is the part before '_', '-', '.' or '@', in lower case. It must be two or three
    // ASCII letters, so "fil" stays while "C", "12" and "abcd" give "en".
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"ja_JP.UTF-8", "ja"}, {"en_US", "en"},    {"de", "de"},
        {"pt-BR", "pt"},       {"JA", "ja"},          {"sr@latin", "sr"}, {"fil_PH", "fil"},
        {"C", "en"},           {"POSIX", "en"},       {"C.UTF-8", "en"},  {"", "en"},
        {"12_34", "en"},       {"abcd", "en"},        {"é_FR", "en"},
    };
    for (const auto& [locale, code] : cases) {
        EXPECT_EQ(languageCodeFromLocale(locale), code) << locale;
    }
}

TEST(DeviceTest, TheDesktopPrefersTheLangOptionOverTheEnvironment) {
    EXPECT_EQ(desktopLanguageCode({"zentrova", "--lang", "ja"}, "fr_FR.UTF-8"), "ja");
    EXPECT_EQ(desktopLanguageCode({"zentrova", "--lang=de_DE"}, "fr_FR.UTF-8"), "de");
    EXPECT_EQ(desktopLanguageCode({"zentrova"}, "fr_FR.UTF-8"), "fr");
    EXPECT_EQ(desktopLanguageCode({"zentrova"}, nullptr), "en");
    // An option without a value is passed over, and the locale decides.
    EXPECT_EQ(desktopLanguageCode({"zentrova", "--lang"}, "it_IT"), "it");
}

TEST(DeviceTest, TheDesktopDataFolderComesFromTheOptionOrTheEnvironment) {
    EXPECT_EQ(desktopDataDirectory({"zentrova", "--data-dir", "/tmp/d"}, "/xdg", "/home/u"), "/tmp/d");
    EXPECT_EQ(desktopDataDirectory({"zentrova", "--data-dir=saves"}, "/xdg", "/home/u"), "saves");
    EXPECT_EQ(desktopDataDirectory({"zentrova"}, "/xdg", "/home/u"), "/xdg/zentrova");
    // An empty first folder counts as unset, so the path is built from the home folder.
    EXPECT_EQ(desktopDataDirectory({"zentrova"}, "", "/home/u"), "/home/u/.local/share/zentrova");
    EXPECT_EQ(desktopDataDirectory({"zentrova"}, nullptr, nullptr), "zentrova-data");
}

TEST(DeviceTest, TheHostSetsLanguageAndPlatform) {
    EXPECT_EQ(getCurrentLanguageCode(), "en");
    setCurrentLanguageCode("ja_JP.UTF-8");
    EXPECT_EQ(getCurrentLanguageCode(), "ja");
    // Unusable input resets the language to "en" instead of keeping "ja".
    setCurrentLanguageCode("not a language");
    EXPECT_EQ(getCurrentLanguageCode(), "en");
    EXPECT_EQ(getTargetPlatform(), TargetPlatform::Desktop);
    setTargetPlatform(TargetPlatform::Android);
    EXPECT_EQ(getTargetPlatform(), TargetPlatform::Android);
    // The platform is shared state, so it is put back for tests that run later in the same
    // process.
    setTargetPlatform(TargetPlatform::Desktop);
}

}  // namespace
}  // namespace engine
