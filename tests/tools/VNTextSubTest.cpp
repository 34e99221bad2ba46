#include "tools/VNTextSub.h"

#include "tools/System.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Text(const CString& text) { return std::string(static_cast<LPCSTR>(text), text.GetLength()); }

TEST(VNTextSub, SystemFolderTokensWhateverTheTablesHold) {
    setenv("VN_WINDIR", "/opt/windows", 1);
    CVNTextSub subs;
    subs.AddTextSub("<WINDIR>", "ignored", 0);
    const std::string windows = Text(CSystem::GetSystemFolderStr("<WINDIR>"));
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(Text(subs.Resolve("<WINDIR>\\a;<windir>\\b")), windows + "\\a;" + windows + "\\b");
}

TEST(VNTextSub, AliasesRenameOnceAndUnknownTokensVanish) {
    CVNTextSub subs;
    EXPECT_TRUE(subs.AddAlias("<A>", "<B>", 0));
    EXPECT_TRUE(subs.AddAlias("<B>", "<C>", 0));
    EXPECT_TRUE(subs.AddTextSub("<A>", "a", 0));
    EXPECT_TRUE(subs.AddTextSub("<B>", "b", 0));
    EXPECT_TRUE(subs.AddTextSub("<C>", "c", 0));
    EXPECT_EQ(Text(subs.GetTextSubValue("<A>")), "b") << "one step only";
    EXPECT_EQ(Text(subs.Resolve("x<A>y<unknown>z<a>")), "xbyzb");
    EXPECT_EQ(Text(subs.Resolve("<B")), "<B") << "no closing bracket, no token";
}

TEST(VNTextSub, NamesKeepTheirCaseAndFlagsSelectRemovals) {
    CVNTextSub subs;
    EXPECT_TRUE(subs.AddTextSub("<Name>", "1", 0x1));
    EXPECT_FALSE(subs.AddTextSub("<Name>", "2", 0x1));
    EXPECT_TRUE(subs.AddTextSub("<NAME>", "3", 0x2));
    EXPECT_EQ(Text(subs.GetTextSubValue("<Name>")), "1");
    EXPECT_EQ(Text(subs.GetTextSubValue("<NAME>")), "3");
    EXPECT_EQ(Text(subs.GetTextSubValue("<name>")), "");

    subs.RemoveMatchingTextSubs(0);
    EXPECT_EQ(Text(subs.GetTextSubValue("<Name>")), "1");
    CVNTextSub copy(subs);
    subs.RemoveMatchingTextSubs(0x2);
    EXPECT_EQ(Text(subs.GetTextSubValue("<NAME>")), "");
    EXPECT_EQ(Text(copy.GetTextSubValue("<NAME>")), "3") << "copies keep their own tables";
    EXPECT_TRUE(subs.RemoveTextSub("<Name>"));
    EXPECT_FALSE(subs.RemoveTextSub("<Name>"));

    EXPECT_TRUE(subs.AddAlias("<X>", "<Y>", 0x4));
    subs.RemoveMatchingAliases(0x4);
    EXPECT_FALSE(subs.RemoveAlias("<X>"));
}

TEST(VNTextSub, EnvironmentTokensGoThroughTheTables) {
    setenv("VN_TEXTSUB_TEST", "from the environment", 1);
    CVNTextSub subs;
    EXPECT_TRUE(subs.IsTextSubEnvVar("a<envvar:x>"));
    EXPECT_TRUE(subs.IsTextSubRegVar("<RegVar:HKLM>"));
    EXPECT_FALSE(subs.IsTextSubRegVar("<ENVVAR:x>"));
    EXPECT_EQ(Text(subs.Resolve("[<ENVVAR:VN_TEXTSUB_TEST>]")), "[]") << "no entry: the empty text";
    subs.AddTextSub("<ENVVAR:VN_TEXTSUB_TEST>", "<EnvVar:VN_TEXTSUB_TEST>", 0);
    EXPECT_EQ(Text(subs.Resolve("[<ENVVAR:VN_TEXTSUB_TEST>]")), "[from the environment]");
    subs.AddTextSub("<ENVVAR:SHORT>", "<", 0);
    EXPECT_EQ(Text(subs.Resolve("[<ENVVAR:SHORT>]")), "[]") << "a value shorter than the prefix";
    subs.AddTextSub("<REGVAR:x>", "r", 0);
    EXPECT_EQ(Text(subs.Resolve("<REGVAR:x>")), "r");
}

TEST(VNTextSub, ReplacementsResolveOnlyLaterTokens) {
    CVNTextSub subs;
    subs.AddTextSub("<A>", "<B>", 0);
    subs.AddTextSub("<B>", "b", 0);
    EXPECT_EQ(Text(subs.Resolve("<A><B>")), "bb");
    EXPECT_EQ(Text(subs.Resolve("<B><A>")), "b<B>");
}

std::string Repeated(const std::string& unit, int times) {
    std::string text;
    for (int repeat = 0; repeat < times; ++repeat) text += unit;
    return text;
}

TEST(VNTextSub, TextsOfManyTokensResolveWhole) {
    CVNTextSub subs;
    subs.AddTextSub("<A>", "a", 0);
    subs.AddTextSub("<B>", "bb", 0);
    const struct {
        std::string text;
        std::string resolved;
    } cases[] = {
        {Repeated("<A><B>", 600), Repeated("abb", 600)},
        {Repeated("<A>", 1100), Repeated("a", 1100)},
        {Repeated("<a>.<UNKNOWN>;", 2000), Repeated(".;", 2000)},
    };
    for (const auto& tokens : cases) {
        CSystem::SetLastSystemError(5);
        EXPECT_EQ(Text(subs.Resolve(tokens.text.c_str())), tokens.resolved) << tokens.text.substr(0, 12);
        EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
    }
}

TEST(VNTextSub, SelfExpandingTokensCannotBeResolved) {
    CVNTextSub subs;
    subs.AddTextSub("<A>", "<A><A>", 0);
    subs.AddTextSub("<B>", "<C>x", 0);
    subs.AddTextSub("<C>", "<B>y", 0);
    EXPECT_EQ(Text(subs.Resolve(Repeated("<A>", 64).c_str())), "");
    EXPECT_EQ(CSystem::GetLastSystemError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
    EXPECT_EQ(Text(CSystem::GetLastSystemErrorPath()), "<A>");
    EXPECT_EQ(Text(subs.Resolve("<B><C><B><C>")), "<B>yxyx<B>yxy<B>yxyx<B>yxy") << "mutual tokens end with the list";
    EXPECT_EQ(CSystem::GetLastSystemError(), 0u);
}

}  // namespace
