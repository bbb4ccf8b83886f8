/*
 * Tests the way from a locale name to a language id, and from there to the text or bitmap number
 * for that language. The parameterised tables pass the locale or the language directly, while the
 * tests of UserUiLanguage and LoadText set the language up first, because those two functions work
 * it out themselves. Environment variables are shared by the whole process, so a test that changes
 * them must not run beside another that reads them.
 */
#include "common/Texts.h"
#include "tests/support/CaseName.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct LocaleCase {
    const char* locale;
    LanguageId id;
};

class LocaleToLanguage : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleToLanguage, MapsToWindowsLanguageId)
{
    EXPECT_EQ(LanguageIdFromLocale(GetParam().locale), GetParam().id) << GetParam().locale;
}

// What follows the country does not count: zh_CN.UTF-8 and zh_CN both give 2052, and de_DE@euro
// gives 1031. Names without a known language, such as C, POSIX and xx_YY, fall back to 1033.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleToLanguage,
                         testing::Values(LocaleCase{"zh_CN.UTF-8", 2052}, LocaleCase{"zh_CN", 2052},
                                         LocaleCase{"zh_TW.UTF-8", 1028}, LocaleCase{"zh_HK", 3076},
                                         LocaleCase{"ja_JP.UTF-8", 1041}, LocaleCase{"en_US.UTF-8", 1033},
                                         LocaleCase{"de_DE@euro", 1031}, LocaleCase{"C", 1033},
                                         LocaleCase{"POSIX", 1033}, LocaleCase{"", 1033}, LocaleCase{"xx_YY", 1033}),
                         [](const auto& info) { return CaseName(info.param.locale); });

TEST(UserUiLanguage, FollowsLanguageThenLcAllThenLcMessagesThenLang)
{
    ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
    ScopedEnvironment messages("LC_MESSAGES", "zh_TW.UTF-8");
    ScopedEnvironment all("LC_ALL", "");
    // LANGUAGE is a list parted by colons, and its first entry decides: zh_CN gives 2052.
    ScopedEnvironment language("LANGUAGE", "zh_CN:en_US");
    EXPECT_EQ(UserUiLanguage(), 2052);
    // The variables go from strongest to weakest, so each removal brings out the next: zh_TW from
    // LC_MESSAGES gives 1028, then ja_JP from LANG gives 1041, and with nothing left the answer is
    // 1033.
    language.Set(nullptr);
    EXPECT_EQ(UserUiLanguage(), 1028);
    messages.Set(nullptr);
    EXPECT_EQ(UserUiLanguage(), 1041);
    lang.Set(nullptr);
    EXPECT_EQ(UserUiLanguage(), 1033);
}

struct TextCase {
    LanguageId language;
    int n;
    const wchar_t* text;
};

class TextSelection : public testing::TestWithParam<TextCase> {};

TEST_P(TextSelection, ExactTextForLanguage)
{
    EXPECT_EQ(LoadTextFor(GetParam().n, GetParam().language), GetParam().text);
}

// Only 2052 selects the Chinese texts; 1028, 1041 and 1033 all get English.
INSTANTIATE_TEST_SUITE_P(
    Table, TextSelection,
    testing::Values(TextCase{2052, 17, L"打开文件失败，请检查该文件！"},
                    TextCase{1033, 17, L"Open file error! Please check the file!"},
                    TextCase{2052, 23, L"Orvane Update"}, TextCase{1033, 23, L"Orvane Update"},
                    TextCase{2052, 24, L"文件类型中显示的内容"}, TextCase{1033, 24, L"File type"},
                    TextCase{2052, 25, L"升级固件版本: V%.02f"}, TextCase{1033, 25, L"Update firmware version: V%.02f"},
                    TextCase{2052, 26, L"升级成功."}, TextCase{1033, 26, L"Firmware upgraded successful!"},
                    TextCase{2052, 27, L"固件更新失败"}, TextCase{1033, 27, L"Firmware update failure"},
                    TextCase{2052, 31, L"升级固件版本: V%.02f  Beta%d"},
                    TextCase{1033, 31, L"Update firmware version: V%.02f  Beta%d"},
                    TextCase{1028, 26, L"Firmware upgraded successful!"},
                    TextCase{1041, 26, L"Firmware upgraded successful!"},
                    TextCase{3076, 27, L"Firmware update failure"},
                    TextCase{1033, 16,
                             L"1.  Connect the receiver to the USB port of your PC, then press\r\n"
                             L"   the Home button to turn on the controller.\r\n\r\n"
                             L"2. Ensure the controller is connected to the receiver, then keep\r\n"
                             L"   holding Select + Home buttons for 3 seconds.\r\n\r\n"
                             L"3. Click \"USB Update\" button and select firmware file(.dat)."},
                    TextCase{2052, 16,
                             L"1.  将接收器连接到电脑的 USB 端口，按下 Home 键开启手柄。\r\n\r\n"
                             L"2. 确保手柄已连接到接收器，同时按住 Select + Home 键 3 秒。 \r\n\r\n"
                             L"3. 点击 USB 升级按钮，选择固件文件(.dat)升级。"},
                    // Texts the table lacks are empty, in both ranges.
                    TextCase{2052, 18, L""}, TextCase{1033, 99, L""}, TextCase{1033, -5000, L""}),
    [](const auto& info) {
        // gtest takes only letters, digits and underscores in a case's name, so the number goes
        // through CaseName because of the minus sign in -5000.
        return "Language" + std::to_string(info.param.language) + "_Text" + CaseName(std::to_string(info.param.n));
    });

TEST(StringTable, EveryTextExistsInBothLanguages)
{
    // Only presence is compared: a number that neither language has is empty twice and passes, and
    // a text missing in just one is reported with its number while the loop goes on.
    for (int n = 0; n < 1000; ++n)
        EXPECT_EQ(LoadTextFor(n, 2052).empty(), LoadTextFor(n, 1033).empty()) << "text " << n;
}

TEST(LoadText, AsksTheLocaleAtEveryCall)
{
    ScopedLanguage language("zh_CN");
    EXPECT_EQ(LoadText(27), L"固件更新失败");
    // A language remembered from the first call would still give the Chinese text after this.
    language.Set("en_US");
    EXPECT_EQ(LoadText(27), L"Firmware update failure");
}

TEST(LocalizedBitmapId, SelectsTheSetByResourceLanguage)
{
    // No language is passed or set here, and the result must be 4000 + 10. The form that takes a
    // language gives 5000 + id for 1041 and 4000 + id for 2052.
    EXPECT_EQ(LocalizedBitmapId(10), 4010u);
    EXPECT_EQ(LocalizedBitmapId(13), 4013u);
    EXPECT_EQ(LocalizedBitmapIdFor(10, 1041), 5010u);
    EXPECT_EQ(LocalizedBitmapIdFor(13, 1041), 5013u);
    EXPECT_EQ(LocalizedBitmapIdFor(12, 2052), 4012u);
}

}  // namespace
