/*
 * Steps particle systems through a headless scene and checks what they hold after a known number
 * of ticks. A config comes from a plist fixture or from plain(); the system is tuned, added to
 * scene_, advanced with hl().step(), and then its count, particles or parent are read. One tick is
 * a sixtieth of a second, so the expected numbers are rates and lives times ticks. The tests share
 * process-wide state: the ParticleConfig cache, the Files asset root and read counter, and the
 * Random generator. Tests that depend on one of these reset it first. The bad-file cases edit a
 * good fixture and look for the reason in the error text.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/Particles.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace eng;

namespace {

class ParticleTest : public render_test::RenderTest {
protected:
    // The base fixture's headless engine makes the scene. It is kept as a plain pointer, so
    // nothing here releases it.
    void SetUp() override { scene_ = hl().run(); }
    // A system with no spread: every particle the same.
    static ParticleConfig plain(int maxParticles, float life) {
        ParticleConfig c;
        c.maxParticles = maxParticles;
        c.lifespan = life;
        // A negative duration sets no end to the emission, so the counts depend on rate, life and
        // maximum alone.
        c.duration = -1;
        c.startSize = 4;
        c.textureFileName = "none";
        return c;
    }
    Scene* scene_ = nullptr;
};

TEST_F(ParticleTest, ReadsThePlist) {
    std::string err;
    Particles* p = Particles::create("render/burst.plist", &err);
    ASSERT_NE(p, nullptr) << err;
    const ParticleConfig& c = p->getConfig();
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_FLOAT_EQ(c.duration, 0.5f);
    EXPECT_EQ(c.mode, ParticleConfig::Mode::Gravity);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVariance, 30);
    EXPECT_FLOAT_EQ(c.gravity.y, -50);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVariance.g, 0.1f);
    EXPECT_FLOAT_EQ(c.finishColor.a, 0);
    EXPECT_FLOAT_EQ(c.rotationEnd, 180);
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.x, 10);
    // The rate is not a key of its own here: it is derived as maxParticles / lifespan, 60 / 1.0 s
    // = 60 a second.
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 60);
    EXPECT_EQ(p->getBlendMode(), BlendMode::Additive);
    ASSERT_NE(p->getTexture(), nullptr);
    // The plist names just spark.png. The key shows that the name is resolved against the plist's
    // own folder.
    EXPECT_EQ(p->getTexture()->getKey(), "render/spark.png");
}

TEST_F(ParticleTest, EmbeddedPictureIsUsed) {
    std::string err;
    Particles* p = Particles::create("render/embedded.plist", &err);
    ASSERT_NE(p, nullptr) << err;
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);
}

struct EmissionCase {
    const char* name;
    int maxParticles;
    float life;
    float rate;  // 0: the file's own rate, max / life
    // The length of this list also sets how many ticks the test runs.
    std::vector<int> countsAfterEachTick;
};

class ParticleEmission : public ParticleTest, public ::testing::WithParamInterface<EmissionCase> {};

TEST_P(ParticleEmission, CountsPerTick) {
    const EmissionCase& c = GetParam();
    Particles* p = Particles::createWithConfig(plain(c.maxParticles, c.life), nullptr);
    ASSERT_NE(p, nullptr);
    // Zero leaves the derived rate in place, so the first three cases test max / life and the rest
    // an explicit rate.
    if (c.rate > 0) p->setEmissionRate(c.rate);
    scene_->addChild(p);
    std::vector<int> got;
    for (size_t i = 0; i < c.countsAfterEachTick.size(); ++i) {
        hl().step(1);
        got.push_back(p->getParticleCount());
    }
    EXPECT_EQ(got, c.countsAfterEachTick);
}

// Emission per tick is rate / 60, and the fraction is carried over. At 30 a second each tick adds
// half a particle, so the counts go 0, 1, 1, 2, 2, 3. At 600 a second ten are due per tick, but
// the maximum of 5 caps them. At 0.0001 a second three ticks never add up to a whole particle. The
// extra 1e-4 s in the short life keeps float rounding from deciding on which tick a particle dies.
INSTANTIATE_TEST_SUITE_P(
    Rates, ParticleEmission,
    ::testing::Values(EmissionCase{"OnePerTick", 60, 1, 0, {1, 2, 3, 4, 5, 6}},
                      EmissionCase{"TwoPerTick", 120, 1, 0, {2, 4, 6, 8}},
                      EmissionCase{"EveryOtherTick", 30, 1, 0, {0, 1, 1, 2, 2, 3}},
                      EmissionCase{"NeverPastTheMaximum", 5, 10, 600, {5, 5, 5}},
                      // Three ticks of life: each particle is gone on its third tick.
                      EmissionCase{"ShortLivesKeepItSteady", 60, 3.0f / 60.0f + 1e-4f, 60, {1, 2, 3, 3, 3}},
                      EmissionCase{"NoRateNoParticles", 10, 1, 0.0001f, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Emission runs for ticks 1 to 30 at one particle a tick, which gives the 30 counted. Each lives
// about 60 ticks, so at tick 85 the early ones are gone and the late ones remain, and by tick 95
// the last has died and the system has left the scene.
TEST_F(ParticleTest, FiniteSystemRemovesItselfAfterItsLastParticle) {
    Particles* p = Particles::create("render/burst.plist");  // 0.5 s of emission, 1 s lives
    ASSERT_NE(p, nullptr);
    // The system takes itself out of the scene during a step, which may drop the last other
    // reference. This one keeps p valid for the checks after that.
    RefPtr<Particles> keep(p);
    scene_->addChild(p);
    hl().step(30);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 30);
    hl().step(55);
    EXPECT_EQ(p->getParent(), scene_) << "particles are still alive";
    EXPECT_GT(p->getParticleCount(), 0);
    hl().step(10);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

// Duration changes how long particles are emitted, not how fast: 0.1 s is 6 ticks at 60 a second,
// so 6 particles. With lives of one second none has died by tick 20.
TEST_F(ParticleTest, ShorterDurationEmitsLess) {
    Particles* p = Particles::create("render/burst.plist");
    p->setDuration(0.1f);
    scene_->addChild(p);
    hl().step(20);
    EXPECT_EQ(p->getParticleCount(), 6);
}

TEST_F(ParticleTest, KeptWhenToldSo) {
    Particles* p = Particles::create("render/burst.plist");
    p->setDuration(0.05f);
    p->setAutoRemoveOnFinish(false);
    scene_->addChild(p);
    // 200 ticks is well past the 3 ticks of emission plus the 60 of life, so the system is
    // finished and only the flag keeps it in the scene.
    hl().step(200);
    EXPECT_TRUE(p->isFinished());
    EXPECT_EQ(p->getParent(), scene_);
    // A reset restarts a finished system from nothing: one tick later there is exactly one
    // particle, with no emission time left over from the first run.
    p->resetSystem();
    hl().step(1);
    EXPECT_EQ(p->getParticleCount(), 1);
}

TEST_F(ParticleTest, EndlessSystemKeepsGoing) {
    Particles* p = Particles::create("render/endless.plist");
    // Needed for the last check, which reads p after the stopped system has removed itself.
    RefPtr<Particles> keep(p);
    scene_->addChild(p);
    hl().step(600);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParent(), scene_);
    // One second of lives at one a tick: the oldest dies as the newest comes.
    EXPECT_GE(p->getParticleCount(), 59);
    // The range leaves room for whether the oldest particle is dropped before or after the newest
    // is counted.
    EXPECT_LE(p->getParticleCount(), 60);
    p->stopSystem();
    // One tick more than a full life, so that even a particle born just before the stop has died.
    hl().step(61);
    EXPECT_EQ(p->getParent(), nullptr) << "a stopped system also goes once empty";
}

TEST_F(ParticleTest, SameSeedSameParticles) {
    // Runs one system for 20 ticks and returns its state as plain floats. The values are copied
    // before the system leaves the scene, since p may not outlive the removal. The fixture's angle
    // and position variances are what make the seed visible in the result.
    auto run = [&](uint64_t seed) {
        Particles* p = Particles::create("render/burst.plist");
        p->setSeed(seed);
        scene_->addChild(p);
        hl().step(20);
        std::vector<float> v;
        for (const auto& q : p->particles()) {
            v.push_back(q.pos.x);
            v.push_back(q.pos.y);
            v.push_back(q.size);
            v.push_back(q.color.g);
        }
        p->removeFromParent();
        return v;
    };
    auto a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Seeding the engine's generator also repeats a run.
    Random::instance().seed(42);
    Particles* x = Particles::create("render/burst.plist");
    // Seeding again before the second create gives both systems the same start. They are then
    // stepped together, so equal positions also mean that neither disturbs the other's random
    // sequence while running.
    Random::instance().seed(42);
    Particles* y = Particles::create("render/burst.plist");
    scene_->addChild(x);
    scene_->addChild(y);
    hl().step(10);
    // Must stop the test on a mismatch, as the loop below indexes both lists by x's count.
    ASSERT_EQ(x->getParticleCount(), y->getParticleCount());
    for (int i = 0; i < x->getParticleCount(); ++i) EXPECT_EQ(x->particles()[i].pos, y->particles()[i].pos);
}

TEST_F(ParticleTest, GravityModeMovesAndAccelerates) {
    // A single particle whose 5 s life outlasts the 60 ticks, so index 0 is the same particle
    // throughout.
    ParticleConfig c = plain(1, 5);
    c.angle = 0;
    c.speed = 60;
    c.gravity = Vec2(0, -10);
    Particles* p = Particles::createWithConfig(c, nullptr);
    // The derived rate would be 1 / 5 a second, giving no particle until 5 s have passed. At 60 a
    // second it is born on the first tick.
    p->setEmissionRate(60);
    scene_->addChild(p);
    hl().step(60);
    ASSERT_EQ(p->getParticleCount(), 1);
    const auto& q = p->particles()[0];
    // Speed 60 along angle 0 for one second. A missed tick would be off by a whole unit, so the
    // particle also moves on the tick it is born.
    EXPECT_NEAR(q.pos.x, 60, 0.01);
    // v = -10 t, so y = -5 t^2 (Euler steps land a little past it).
    EXPECT_NEAR(q.pos.y, -5, 0.1);
    // dir holds the velocity, not a unit vector: gravity of -10 for one second adds -10. Summing
    // that velocity over 60 steps puts y at about -5.08, hence the wider tolerance on the position
    // above.
    EXPECT_NEAR(q.dir.y, -10, 0.01);
}

TEST_F(ParticleTest, RadiusModeSpiralsInwards) {
    ParticleConfig c = plain(1, 1);
    c.mode = ParticleConfig::Mode::Radius;
    c.maxRadius = 50;
    c.minRadius = 0;
    c.angle = 90;
    // After 30 ticks, half of the one-second life, the radius is halfway from 50 to 0 and the
    // angle has turned 180 * 0.5 = 90 degrees.
    c.rotatePerSecond = 180;
    Particles* p = Particles::createWithConfig(c, nullptr);
    p->setEmissionRate(60);
    scene_->addChild(p);
    hl().step(30);
    ASSERT_EQ(p->getParticleCount(), 1);
    const auto& q = p->particles()[0];
    EXPECT_NEAR(q.radius, 25, 0.1);
    // The source sits at the origin, so the distance from it must equal the stored radius.
    EXPECT_NEAR(q.pos.length(), 25, 0.1);
    // Started at -(cos 90, sin 90) * r = straight down, turned a quarter
    // counter-clockwise: now on +x... i.e. at angle 180 -> (+r, 0).
    EXPECT_NEAR(q.pos.x, 25, 0.2);
    EXPECT_NEAR(q.pos.y, 0, 0.2);
}

TEST_F(ParticleTest, ColourSizeAndSpinChangeOverLife) {
    ParticleConfig c = plain(1, 1);
    c.startColor = Color4F(1, 0.5f, 0, 1);
    c.finishColor = Color4F(1, 0, 0, 0);
    c.startSize = 10;
    c.finishSize = 2;
    c.rotationStart = 0;
    c.rotationEnd = 180;
    Particles* p = Particles::createWithConfig(c, nullptr);
    p->setEmissionRate(60);
    scene_->addChild(p);
    // Half of a one-second life, so each value should be midway between start and finish: alpha 1
    // to 0 gives 0.5, green 0.5 to 0 gives 0.25, size 10 to 2 gives 6 and rotation 0 to 180 gives
    // 90.
    hl().step(30);
    const auto& q = p->particles()[0];
    EXPECT_NEAR(q.color.a, 0.5, 0.01);
    EXPECT_NEAR(q.color.g, 0.25, 0.01);
    EXPECT_NEAR(q.size, 6, 0.05);
    EXPECT_NEAR(q.rotation, 90, 0.5);
    ParticleConfig same = plain(1, 1);
    same.startSize = 10;
    // A finish size of -1 means "same as the start" and is not a size to blend towards. Blending
    // would give 4.5 at half-life instead of 10.
    same.finishSize = -1;
    Particles* s = Particles::createWithConfig(same, nullptr);
    s->setEmissionRate(60);
    scene_->addChild(s);
    hl().step(30);
    EXPECT_FLOAT_EQ(s->particles()[0].size, 10);
}

TEST_F(ParticleTest, DrawsOneBatchOfQuads) {
    Particles* p = Particles::create("render/endless.plist");
    scene_->addChild(p);
    hl().step(10);
    // Draws straight into a recorder instead of the engine's renderer, so the geometry can be
    // inspected. Ten ticks at one particle a tick make 10 quads of 4 vertices and 6 indices, hence
    // 40 and 60, all in one batch.
    render_test::RecordingRenderer rec;
    p->draw(rec, AffineTransform::identity());
    ASSERT_EQ(rec.batches.size(), 1u);
    EXPECT_EQ(rec.batches[0].verts.size(), 40u);
    EXPECT_EQ(rec.batches[0].indices.size(), 60u);
    EXPECT_EQ(rec.batches[0].mode, BlendMode::Additive);
    EXPECT_EQ(rec.batches[0].texture, p->getTexture());
}

struct BadPlist {
    const char* name;
    const char* from;  // replaced in burst.plist; empty: the whole file becomes `to`
    const char* to;
    // A part of the error text that must appear, so that a file refused for some other cause still
    // fails the test.
    const char* reason;
};

class ParticleBadFile : public ParticleTest, public ::testing::WithParamInterface<BadPlist> {
protected:
    // root_ is constructed before this body runs, so its path is ready. The asset root then points
    // at a fresh folder that holds only what the test writes.
    ParticleBadFile() {
        Files::instance().setAssetRoot(root_.path());
        // Every case loads the same name, fx/bad.plist, and failures are cached as well as
        // successes. Without this a case could be answered with an earlier case's error.
        ParticleConfig::clearCache();
    }
    testkit::TempDir root_;
};

TEST_P(ParticleBadFile, GivesNullAndNamesTheFile) {
    const BadPlist& c = GetParam();
    std::string text = render_test::readFile(render_test::fixtureRoot() + "/render/burst.plist");
    if (*c.from) {
        size_t at = text.find(c.from);
        // Guards the table against changes in the fixture: if the text to replace is gone, the
        // case would otherwise test an unbroken file.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
    } else {
        text = c.to;
    }
    render_test::writeFile(root_ / "fx/bad.plist", text);
    // A good picture lies beside the plist, so a missing texture is the cause only in the case
    // that names gone.png.
    render_test::writeFile(root_ / "fx/spark.png",
                           render_test::readFile(render_test::fixtureRoot() + "/render/spark.png"));
    std::string err;
    EXPECT_EQ(Particles::create("fx/bad.plist", &err), nullptr);
    EXPECT_NE(err.find("fx/bad.plist"), std::string::npos) << err;
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    // The failure is logged as well, which is what a caller that passes no error string has to go
    // by.
    EXPECT_TRUE(render_test::logMentions("fx/bad.plist"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleBadFile,
    ::testing::Values(
        BadPlist{"Truncated", "  <key>particleLifespan", "", "malformed XML"},
        BadPlist{"NotXml", "", "just some text", "malformed XML"}, BadPlist{"Empty", "", "", "malformed XML"},
        BadPlist{"NoPlistRoot", "", "<dict><key>a</key><real>1</real></dict>", "no <plist> root"},
        BadPlist{"TopIsAnArray", "", "<plist><array/></plist>", "not a dictionary"},
        BadPlist{"MissingMaxParticles", "<key>maxParticles</key><integer>60</integer>", "",
                 "missing key maxParticles"},
        BadPlist{"WrongType", "<key>angle</key><real>90</real>", "<key>angle</key><dict/>",
                 "angle is not a number"},
        BadPlist{"NotANumber", "<real>90</real>", "<real>ninety</real>", "not a finite number"},
        BadPlist{"NaN", "<real>90</real>", "<real>nan</real>", "not a finite number"},
        BadPlist{"KeyWithoutValue", "<key>angle</key><real>90</real>", "<key>angle</key>", "angle"},
        BadPlist{"UnknownElement", "<real>90</real>", "<float>90</float>", "unknown element <float>"},
        BadPlist{"ZeroLifespan", "<key>particleLifespan</key><real>1.0</real>",
                 "<key>particleLifespan</key><real>0</real>", "particleLifespan must be positive"},
        BadPlist{"TooManyParticles", "<integer>60</integer>", "<integer>50000000</integer>", "maxParticles"},
        BadPlist{"BadEmitterType", "<key>emitterType</key><integer>0</integer>",
                 "<key>emitterType</key><integer>7</integer>", "emitterType"},
        BadPlist{"TextureMissing", "<string>spark.png</string>", "<string>gone.png</string>", "fx/gone.png"},
        BadPlist{"NoTexture", "<key>textureFileName</key><string>spark.png</string>", "",
                 "neither textureFileName"},
        BadPlist{"DataNotBase64", "<key>textureFileName</key><string>spark.png</string>",
                 "<key>textureImageData</key><data>!!!</data>", "not base64"},
        BadPlist{"DataNotAPicture", "<key>textureFileName</key><string>spark.png</string>",
                 "<key>textureImageData</key><data>aGVsbG8gd29ybGQsIG5vdCBhIHBpY3R1cmU=</data>",
                 "not a picture"},
        BadPlist{"DataCutShort", "<key>textureFileName</key><string>spark.png</string>",
                 "<key>textureImageData</key><data>H4sIAAAAAAACA+sM8HPn5ZLiYmBg4PX0cAkC0hwgzMEGJI/w7+sGUvye</"
                 "data>",
                 "truncated or corrupt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParticleTest, EachFileIsReadOnceGoodOrBad) {
    ParticleConfig::clearCache();
    // The counter runs on for the whole process, so the checks compare differences. Three rounds
    // over two names add just 2: the good config and the failure are both remembered, and the
    // remembered failure still fills in err. After the cache is cleared, loading the good file
    // costs one more read.
    const size_t before = Files::readCount();
    for (int k = 0; k < 3; ++k) {
        std::string err;
        EXPECT_NE(Particles::create("render/burst.plist", &err), nullptr) << err;
        EXPECT_EQ(Particles::create("render/none.plist", &err), nullptr);
        EXPECT_NE(err.find("render/none.plist"), std::string::npos) << err;
    }
    EXPECT_EQ(Files::readCount(), before + 2);
    ParticleConfig::clearCache();
    EXPECT_NE(Particles::create("render/burst.plist"), nullptr);
    EXPECT_EQ(Files::readCount(), before + 3);
}

TEST_F(ParticleTest, MissingFileNamesIt) {
    std::string err;
    EXPECT_EQ(Particles::create("render/none.plist", &err), nullptr);
    EXPECT_NE(err.find("render/none.plist"), std::string::npos);
}

}  // namespace
