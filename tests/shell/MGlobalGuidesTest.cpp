/*
 * Tests the intro flag and the per-type guide flags that MGlobal keeps in the keychain cache under
 * two keys. restart() resets the singletons so reads come from storage, removeStored erases a key
 * by storing an empty Value, and storedGuides reads the guide dictionary directly to show whether
 * a write happened.
 */
#include <gtest/gtest.h>

#include "core/store/TVKCache.h"
#include "platform/base/Testing.h"
#include "shell/MGlobal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using tvk::GuideTypeArticle;
using tvk::GuideTypeHome;
using tvk::MGlobal;
using tvk::TVKCache;

constexpr const char* kIntroKey = "DidShowIntroView";
constexpr const char* kGuidesKey = "ShowGuideDictionary";

class MGlobalGuidesTest : public testsupport::TestEnvironment {
  protected:
    // What a new process sees: the singletons start again and read the app home.
    static void restart() { base::testing::resetAll(); }

    // Storing a null Value is how these tests clear a key.
    static void removeStored(const char* key) {
        TVKCache::setObject(base::Value(), key, tvk::TVKCacheTypeKeychain);
    }
    static std::optional<base::ValueDict> storedGuides() {
        return TVKCache::dictionaryObjectForKey(kGuidesKey, tvk::TVKCacheTypeKeychain);
    }
};

// While the flag is unset, each read goes to the keychain again, so a value stored by another
// writer shows up; once set, it survives a restart.
TEST_F(MGlobalGuidesTest, TheIntroFlagIsKeptAcrossRestartsAndAnUnsetOneIsReadAgain) {
    EXPECT_FALSE(MGlobal::didShowIntroGuide());
    // Another writer of the keychain is seen while the flag is unset.
    TVKCache::setObject(base::Value(1), kIntroKey, tvk::TVKCacheTypeKeychain);
    EXPECT_TRUE(MGlobal::didShowIntroGuide());

    removeStored(kIntroKey);
    restart();
    EXPECT_FALSE(MGlobal::didShowIntroGuide());
    MGlobal::setDidShowIntroGuide(true);
    EXPECT_TRUE(MGlobal::didShowIntroGuide());
    restart();
    EXPECT_TRUE(MGlobal::didShowIntroGuide());
}

TEST_F(MGlobalGuidesTest, GuideFlagsAreKeptPerTypeAcrossRestarts) {
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeArticle));

    MGlobal::setGuideShowOrNot(true, GuideTypeHome);
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeArticle));
    restart();
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeArticle));

    MGlobal::setGuideShowOrNot(true, GuideTypeArticle);
    MGlobal::setGuideShowOrNot(false, GuideTypeHome);
    restart();
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeArticle));
}

// Writes happen only on a change compared with the value MGlobal holds in memory: false on an
// unset type writes nothing, and after the stored dictionary is removed, setting true again writes
// nothing because memory still reads true.
TEST_F(MGlobalGuidesTest, SettingAFlagToTheValueItHasWritesNothing) {
    MGlobal::setGuideShowOrNot(false, GuideTypeArticle);  // unset reads false already
    EXPECT_EQ(storedGuides(), std::nullopt);

    MGlobal::setGuideShowOrNot(true, GuideTypeHome);
    ASSERT_TRUE(storedGuides());
    removeStored(kGuidesKey);
    MGlobal::setGuideShowOrNot(true, GuideTypeHome);
    EXPECT_EQ(storedGuides(), std::nullopt);
}

// setAllGuideShowOrNot changes only types already in the stored dictionary: Home was stored, so it
// follows; Article never was, so it stays false after the restart.
TEST_F(MGlobalGuidesTest, SettingAllFlagsChangesOnlyTheStoredOnes) {
    MGlobal::setGuideShowOrNot(true, GuideTypeHome);
    MGlobal().setAllGuideShowOrNot(false);
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));

    MGlobal().setAllGuideShowOrNot(true);
    restart();
    EXPECT_TRUE(MGlobal::didShowGuideOrNotWithType(GuideTypeHome));
    EXPECT_FALSE(MGlobal::didShowGuideOrNotWithType(GuideTypeArticle));
}

}  // namespace
