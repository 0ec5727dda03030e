// Reading skeleton files: what the load scale multiplies, how atlas regions
// map to page pictures, and a clear error for every kind of bad input.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/render/Texture.h"
#include "tests/engine/skeleton/SkeletonTestUtil.h"

using eng::Atlas;
using eng::SkeletonData;
using skeleton_test::TempDir;

namespace {

using SkeletonLoad = skeleton_test::SkeletonTest;

// Each expected length is the unscaled one times 2.5: the arm's x is 5 * 2.5 = 12.5 and its length
// 10 * 2.5 = 25. Attachments and the skeleton's own width scale the same way, while the rotation
// of 90 stays as it is.
TEST_F(SkeletonLoad, LoadScaleMultipliesEveryLength) {
    SkeletonData* d = loadHero(2.5f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getScale(), 2.5f);
    const eng::BoneData& arm = d->getBones()[static_cast<size_t>(d->findBoneIndex("arm"))];
    EXPECT_FLOAT_EQ(arm.x, 12.5f);
    EXPECT_FLOAT_EQ(arm.length, 25);
    EXPECT_FLOAT_EQ(arm.rotation, 90);  // angles are not lengths
    EXPECT_EQ(d->getBones()[static_cast<size_t>(arm.parent)].name, "hip");
    const eng::RegionAttachment* a =
        d->getDefaultSkin().find(d->findSlotIndex("arm"), d->findAttachmentName("arm"));
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->width, 25);
    EXPECT_FLOAT_EQ(a->x, 12.5f);
    EXPECT_FLOAT_EQ(d->getWidth(), 50);
    // Translate keys are lengths too: "run" lifts the hip by 4 units.
    eng::SkeletonNode* n = eng::SkeletonNode::create(d);
    n->setAnimation(0, "run", true);
    n->advance(0.25f);
    // The hip rests at 10 and is lifted by 4, so the scaled height is 2.5 * 14 = 35. If only the
    // bone were scaled and not the key, the result would be 2.5 * 10 + 4 = 29.
    EXPECT_NEAR(n->findBone("hip")->getWorldY(), 2.5f * 14, 1e-3);
}

// An animation whose last key is at time 0, or that has no later key, gets a duration of 0, as
// "still" does. An unknown animation name gives null, so callers have to check the result before
// using it.
TEST_F(SkeletonLoad, DurationIsTheLastKeyAndEventsAreDeclared) {
    SkeletonData* d = loadHero();
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->findAnimation("attack")->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(d->findAnimation("blink")->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(d->findAnimation("still")->getDuration(), 0);
    EXPECT_EQ(d->findAnimation("nope"), nullptr);
    // The count is asserted, not just expected, because the next line indexes the second event.
    ASSERT_EQ(d->findAnimation("run")->getEvents().size(), 2u);
    EXPECT_EQ(d->findAnimation("run")->getEvents()[1].stringValue, "right");
    EXPECT_NE(d->findSkin("red"), nullptr);
    EXPECT_EQ(d->getSlots()[2].blend, eng::BlendMode::Additive);
}

TEST_F(SkeletonLoad, AtlasRegionsAndPages) {
    SkeletonData* d = loadHero();
    ASSERT_NE(d, nullptr);
    const Atlas* atlas = d->getAtlas();
    // Stops the test here if the page is absent, since the lines below index it.
    ASSERT_EQ(atlas->pages().size(), 1u);
    EXPECT_EQ(atlas->pages()[0].width, 64);
    // The page's stated width and the loaded texture's width must agree, because texture
    // coordinates are fractions of the page size.
    EXPECT_EQ(atlas->pages()[0].texture->getPixelsWide(), 64);
    const eng::AtlasRegion* spark = atlas->findRegion("spark");
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->rotate);
    EXPECT_EQ(spark->width, 4);
    EXPECT_EQ(spark->height, 6);
    // The far corner is given as a fraction of the 64 x 32 page, so u is divided by the width and
    // v by the height: 6 of 64 and 26 of 32.
    EXPECT_FLOAT_EQ(spark->u2, 6.0f / 64);
    EXPECT_FLOAT_EQ(spark->v2, 26.0f / 32);
    EXPECT_EQ(atlas->findRegion("nope"), nullptr);
}

// Follows a trimmed region from the atlas text to the attachment corners and then to the node's
// box. The region keeps 6 x 4 pixels of a 10 x 8 original, so the drawn corners and the measured
// corners must differ.
TEST_F(SkeletonLoad, TrimmedRegionKeepsItsPlaceInTheFullRectangle) {
    const std::string atlasText =
        "page.png\nsize: 64,64\nfull\n  xy: 0, 0\n  size: 6, 4\n  orig: 10, 8\n  offset: 1, 2\n";
    std::string error;
    // The atlas is parsed first because the skeleton looks up its attachment regions in it. The
    // RefPtr keeps it alive while the raw pointer is passed on.
    eng::RefPtr<Atlas> atlas = Atlas::parse(atlasText, "t.atlas", &error);
    ASSERT_TRUE(atlas) << error;
    const std::string json =
        R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"full"}],
            "skins":{"default":{"s":{"full":{"width":10,"height":8}}}}})";
    eng::RefPtr<SkeletonData> d = SkeletonData::parse(json, "t.json", atlas.get(), 1, &error);
    ASSERT_TRUE(d) << error;
    const eng::RegionAttachment* a = d->getDefaultSkin().find(0, d->findAttachmentName("full"));
    ASSERT_NE(a, nullptr);
    // Full rectangle -5..5 x -4..4; the kept 6 x 4 pixels start 1 right, 2 up.
    EXPECT_FLOAT_EQ(a->corners[0], -4);
    EXPECT_FLOAT_EQ(a->corners[1], -2);
    // Elements 4 and 5 are the third point, the top right corner. From the bottom left at -4, -2
    // the kept size of 6 x 4 leads to -4 + 6 = 2 and -2 + 4 = 2.
    EXPECT_FLOAT_EQ(a->corners[4], 2);
    EXPECT_FLOAT_EQ(a->corners[5], 2);
    // Boxes are measured on the whole rectangle, so trimming clear pixels
    // changes no size the game reads.
    const float whole[8] = {-5, -4, 5, -4, 5, 4, -5, 4};
    // The points run from the bottom left through bottom right and top right to top left, as x, y
    // pairs.
    for (int k = 0; k < 8; ++k) EXPECT_FLOAT_EQ(a->boxCorners[k], whole[k]) << k;
    eng::SkeletonNode* n = eng::SkeletonNode::create(d.get());
    ASSERT_NE(n, nullptr);
    n->setPosition(100, 50);
    // The box is centred on the node: 100 - 5 = 95 and 50 - 4 = 46. Measured on the kept pixels
    // instead, it would start at 96, 48 and be 6 x 4.
    const eng::Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 95);
    EXPECT_FLOAT_EQ(box.origin.y, 46);
    EXPECT_FLOAT_EQ(box.size.width, 10);
    EXPECT_FLOAT_EQ(box.size.height, 8);
}

// ---- bad input --------------------------------------------------------------

const char* kGoodAtlas =
    "hero.png\nsize: 64,32\nbody\n  rotate: false\n  xy: 0, 0\n  size: 20, 20\n  orig: 20, 20\n"
    "  offset: 0, 0\n  index: -1\n";

// Pairs with the good atlas: its one attachment needs the region "body", which that atlas has. A
// case that replaces one of the two files leaves the other good, so the error must come from the
// replaced one.
const char* kGoodJson =
    R"({"bones":[{"name":"root"},{"name":"hip","parent":"root"}],
        "slots":[{"name":"body","bone":"hip","attachment":"body"}],
        "skins":{"default":{"body":{"body":{"width":20,"height":20}}}},
        "animations":{"run":{"bones":{"hip":{"rotate":[{"time":0,"angle":1}]}}}}})";

// One broken input and what its error has to say. A case fills in only the text it breaks.
struct BadCase {
    // Also serves as the test name, so it must be unique and use only letters and digits.
    const char* name;
    std::string json;   // empty: the good skeleton
    std::string atlas;  // empty: the good atlas
    // Each of these must occur somewhere in the error, so the rest of the wording can change
    // without breaking the test.
    std::vector<std::string> mentions;
    // Comes last with a default so that cases can omit it. False leaves hero.png out of the
    // directory.
    bool withPicture = true;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the parameter through WithParamInterface because SkeletonTest is already a test fixture.
// TestWithParam would bring in a second testing::Test base.
class SkeletonBadInput : public skeleton_test::SkeletonTest, public ::testing::WithParamInterface<BadCase> {};

// Writes the case's files into a temporary directory, loads them, and checks the result, the error
// text and the log. The node factory is then run on the same files to show that it fails too.
TEST_P(SkeletonBadInput, FailsWithAnErrorNamingTheFileAndTheElement) {
    const BadCase& c = GetParam();
    TempDir dir;
    // The names matter: the cases expect "bad/bad.json" and "bad/bad.atlas" in the messages, and
    // one atlas names bad.json as its page picture.
    dir.write("bad/bad.json", c.json.empty() ? kGoodJson : c.json);
    dir.write("bad/bad.atlas", c.atlas.empty() ? kGoodAtlas : c.atlas);
    // The picture goes beside the atlas, since a page is named relative to the atlas that lists
    // it.
    if (c.withPicture) dir.copyFixture("skeleton/hero.png", "bad/hero.png");
    // The load paths are relative, so the root has to point at the temporary directory before
    // anything is loaded.
    eng::Files::instance().setAssetRoot(dir.path());

    std::string error;
    EXPECT_EQ(SkeletonData::createFromFiles("bad/bad.json", "bad/bad.atlas", 1, &error), nullptr);
    for (const std::string& m : c.mentions)
        EXPECT_NE(error.find(m), std::string::npos) << error << "\nlacks: " << m;
    // The log must carry the same text the caller receives, so a caller that passes no error
    // string can still find the cause.
    EXPECT_TRUE(logged(error));
    EXPECT_EQ(eng::SkeletonNode::create("bad/bad.json", "bad/bad.atlas", 1), nullptr);
}

// Takes the whole JSON array of bones. The empty slot list and the empty default skin keep the
// rest valid, so the bones are the only possible cause of failure.
std::string withBones(const std::string& bones) {
    return R"({"bones":)" + bones + R"(,"slots":[],"skins":{"default":{}}})";
}
// Takes the JSON object of one animation, which is stored under the name "a". Animations can refer
// to the bones "root" and "hip" and to the slot "body"; other names are unknown. The slot has no
// attachment, so no atlas region is needed.
std::string withAnimation(const std::string& anim) {
    return R"({"bones":[{"name":"root"},{"name":"hip","parent":"root"}],
        "slots":[{"name":"body","bone":"hip"}],"skins":{"default":{}},"animations":{"a":)" +
           anim + "}}";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonBadInput,
    ::testing::Values(
        BadCase{"MalformedJson", R"({"bones": [ {"name": "root"} )", "", {"bad/bad.json", "malformed JSON"}},
        BadCase{"TopLevelNotAnObject", "[1, 2]", "", {"bad/bad.json", "top level"}},
        BadCase{"NoBones", R"({"skins":{"default":{}}})", "", {"bad/bad.json", "bones"}},
        BadCase{"BoneParentMissing",
                withBones(R"([{"name":"root"},{"name":"arm","parent":"torso"}])"),
                "",
                {"bad/bad.json", "bone 'arm'", "parent 'torso' not found"}},
        BadCase{
            "BoneParentListedLater",
            withBones(R"([{"name":"root"},{"name":"hand","parent":"arm"},{"name":"arm","parent":"root"}])"),
            "",
            {"bad/bad.json", "bone 'hand'", "parent 'arm'"}},
        BadCase{"BoneWithoutName",
                withBones(R"([{"name":"root"},{"parent":"root"}])"),
                "",
                {"bad/bad.json", "bone #1", "'name' is missing"}},
        BadCase{"SecondRoot",
                withBones(R"([{"name":"root"},{"name":"other"}])"),
                "",
                {"bad/bad.json", "bone 'other'", "'parent' is missing"}},
        BadCase{"DuplicateBone",
                withBones(R"([{"name":"root"},{"name":"root","parent":"root"}])"),
                "",
                {"bone 'root'", "duplicate"}},
        BadCase{"WrongType",
                withBones(R"([{"name":"root","x":"5"}])"),
                "",
                {"bad/bad.json", "bone 'root'", "'x' must be a number"}},
        BadCase{
            "SlotOnUnknownBone",
            R"({"bones":[{"name":"root"}],"slots":[{"name":"body","bone":"hip"}],"skins":{"default":{}}})",
            "",
            {"bad/bad.json", "slot 'body'", "bone 'hip' not found"}},
        BadCase{"SlotWithoutBone",
                R"({"bones":[{"name":"root"}],"slots":[{"name":"body"}],"skins":{"default":{}}})",
                "",
                {"slot 'body'", "'bone' is missing"}},
        BadCase{
            "BadColour",
            R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","color":"zz"}],"skins":{"default":{}}})",
            "",
            {"slot 's'", "colour"}},
        BadCase{
            "UnknownBlend",
            R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","blend":"screen"}],"skins":{"default":{}}})",
            "",
            {"slot 's'", "blend 'screen'"}},
        BadCase{"NoDefaultSkin",
                R"({"bones":[{"name":"root"}],"slots":[],"skins":{"red":{}}})",
                "",
                {"bad/bad.json", "default"}},
        BadCase{"MissingRegion",
                R"({"bones":[{"name":"root"}],"slots":[{"name":"body","bone":"root"}],
                    "skins":{"default":{"body":{"body":{"path":"nope"}}}}})",
                "",
                {"bad/bad.json", "skin 'default'", "slot 'body'", "attachment 'body'", "region 'nope'"}},
        BadCase{"SkinOnUnknownSlot",
                R"({"bones":[{"name":"root"}],"slots":[],"skins":{"default":{"ghost":{}}}})",
                "",
                {"skin 'default'", "slot 'ghost'"}},
        BadCase{"AnimationOnUnknownBone",
                withAnimation(R"({"bones":{"leg":{"rotate":[]}}})"),
                "",
                {"animation 'a'", "bone 'leg'"}},
        BadCase{"KeysOutOfOrder",
                withAnimation(R"({"bones":{"hip":{"rotate":[{"time":0.5},{"time":0.2}]}}})"),
                "",
                {"animation 'a'", "bone 'hip'", "rotate key #1", "out of time order"}},
        BadCase{"NegativeTime",
                withAnimation(R"({"bones":{"hip":{"translate":[{"time":-1}]}}})"),
                "",
                {"translate key #0", "negative"}},
        BadCase{"BadCurve",
                withAnimation(R"({"bones":{"hip":{"scale":[{"time":0,"curve":[0.1,0.2]}]}}})"),
                "",
                {"scale key #0", "curve"}},
        BadCase{"UnknownCurveName",
                withAnimation(R"({"bones":{"hip":{"scale":[{"time":0,"curve":"bouncy"}]}}})"),
                "",
                {"scale key #0", "'bouncy'"}},
        BadCase{"UndeclaredEvent",
                withAnimation(R"({"events":[{"time":0,"name":"boom"}]})"),
                "",
                {"animation 'a'", "event 'boom'"}},
        BadCase{"DrawOrderOffsetOutside",
                withAnimation(R"({"drawOrder":[{"time":0,"offsets":[{"slot":"body","offset":3}]}]})"),
                "",
                {"drawOrder key #0", "slot 'body'"}},
        BadCase{"AttachmentKeyWrongType",
                withAnimation(R"({"slots":{"body":{"attachment":[{"time":0,"name":5}]}}})"),
                "",
                {"slot 'body'", "attachment key #0", "'name'"}},
        BadCase{"AtlasBadNumber",
                "",
                "hero.png\nsize: 64,32\nbody\n  xy: 2, x\n  size: 20, 20\n",
                {"bad/bad.atlas:4", "region 'body'", "'x'"}},
        BadCase{"AtlasTooFewNumbers",
                "",
                "hero.png\nsize: 64,32\nbody\n  xy: 2\n  size: 20, 20\n",
                {"bad/bad.atlas:4", "region 'body' xy"}},
        BadCase{
            "AtlasLineWithControlBytes",
            "",
            std::string("hero.png\nsize: 64,32\nbody\n  xy: 0, 0\n  size: 20, 20\nfilter: Lin\x01\x9b:\x00z",
                        68),
            {"bad/bad.atlas:6", "unreadable"}},
        BadCase{"RegionMissingFromTheAtlasNamesIt",
                "",
                "hero.png\nsize: 64,32\nother\n  xy: 0, 0\n  size: 20, 20\n",
                {"bad/bad.json", "region 'body' not found in the atlas bad/bad.atlas"}},
        BadCase{"AtlasRegionWithoutSize",
                "",
                "hero.png\nsize: 64,32\nbody\n  xy: 0, 0\n",
                {"bad/bad.atlas:3", "region 'body'", "size missing"}},
        BadCase{"AtlasRegionOutsidePage",
                "",
                "hero.png\nsize: 64,32\nbody\n  xy: 60, 0\n  size: 20, 20\n",
                {"bad/bad.atlas", "region 'body'", "outside page"}},
        BadCase{"AtlasEmpty", "", "\n\n", {"bad/bad.atlas", "no pages"}},
        BadCase{"AtlasPropertyInsteadOfPage", "", "size: 64,32\n", {"bad/bad.atlas:1", "page"}},
        BadCase{"PagePictureMissing",
                "",
                "absent.png\nsize: 64,32\nbody\n  xy: 0, 0\n  size: 20, 20\n",
                {"bad/bad.atlas", "page 'absent.png'", "missing"},
                false},
        BadCase{"PagePictureNotAPicture",
                "",
                "bad.json\nsize: 64,32\nbody\n  xy: 0, 0\n  size: 20, 20\n",
                {"bad/bad.atlas", "page 'bad.json'"}}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

// Breaks one argument at a time and keeps the others good, so each message can be tied to its
// cause. The error string is reused between calls, and every text check looks for a different word
// or path, one that belongs to the call just made.
TEST_F(SkeletonLoad, MissingFilesAreNamed) {
    std::string error;
    EXPECT_EQ(SkeletonData::createFromFiles("skeleton/nope.json", "skeleton/hero.atlas", 1, &error), nullptr);
    EXPECT_NE(error.find("skeleton/nope.json"), std::string::npos) << error;
    EXPECT_EQ(SkeletonData::createFromFiles("skeleton/hero.json", "skeleton/nope.atlas", 1, &error), nullptr);
    EXPECT_NE(error.find("skeleton/nope.atlas"), std::string::npos) << error;
    // A path that climbs out of the asset root is refused; only the null result is checked here,
    // not the message.
    EXPECT_EQ(SkeletonData::createFromFiles("../outside.json", "skeleton/hero.atlas", 1, &error), nullptr);
    // A scale of 0 would collapse every length to nothing, so it is an error and not an empty
    // skeleton.
    EXPECT_EQ(SkeletonData::createFromFiles("skeleton/hero.json", "skeleton/hero.atlas", 0, &error), nullptr);
    EXPECT_NE(error.find("scale"), std::string::npos) << error;
    EXPECT_EQ(eng::SkeletonNode::create(nullptr), nullptr);
}

// Files may carry members this loader does not read, and those must not stop a load. The atlas
// line "split" is appended after the last property, so it falls within the region "body".
TEST_F(SkeletonLoad, UnknownMembersAreIgnored) {
    std::string error;
    eng::RefPtr<Atlas> atlas =
        Atlas::parse(std::string(kGoodAtlas) + "  split: 1, 2, 3, 4\n", "a.atlas", &error);
    ASSERT_TRUE(atlas) << error;
    // The member "colour" is unknown here, because slots use "color". Its value "x" is no valid
    // colour, so the load succeeds only if the member is really skipped.
    const std::string json =
        R"({"extra": true, "bones":[{"name":"root","colour":"x","ik":[1]}],"slots":[],
            "skins":{"default":{}},"animations":{"a":{"deform":{}, "bones":{}}}})";
    EXPECT_TRUE(SkeletonData::parse(json, "j.json", atlas.get(), 1, &error)) << error;
}

}  // namespace
