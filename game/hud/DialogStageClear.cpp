/*
 * Shows the result of a run in a won or a lost look, both built by one set-up routine. Set-up
 * works out the hero's bonuses, fills in the figures and pays the totals into the profile, so
 * building the dialog is what pays, once per dialog. It then starts the entrance, which leads into
 * repeated fireworks, and after a win hands a screen capture to the sharing helper. The paper's
 * unscaled size is the measure for the buttons, figures and fireworks, which are all placed inside
 * it.
 */
#include "game/hud/DialogStageClear.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/BitmapText.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/sched/Actions.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/MenuItem.h"
#include "game/data/RefManager.h"
#include "game/data/SkeletonManager.h"
#include "game/services/AdmobHelper.h"
#include "game/services/FacebookHelper.h"

namespace game {

namespace {
constexpr float kStarWidthUnits = 500;  // the star glow's width in skeleton units
}

int DialogStageClear::starsOf(int score, bool won) {
    return won && score > 0 ? 3 : 0;
}

// 15 percent of 250 is 37.5 and pays 37; the fraction is dropped, not rounded.
int DialogStageClear::bonusOf(int percent, int amount) {
    return static_cast<int>(static_cast<double>(percent) / 100.0 * static_cast<double>(amount));
}

bool DialogStageClear::preloadStar() {
    SkeletonManager* skeletons = SkeletonManager::getInstance();
    // Loads when the skeleton is not cached yet. The second lookup decides the result, so a failed
    // load returns false and a later call tries again.
    if (!skeletons->getSkeletonData(kStarSkeleton)) skeletons->cacheSkeleton(kStarSkeleton, 1);
    return skeletons->getSkeletonData(kStarSkeleton) != nullptr;
}

DialogStageClear* DialogStageClear::create(int score, int coins) {
    auto* d = new DialogStageClear();
    if (!d->initWithResult(score, coins, true)) {
        delete d;
        return nullptr;
    }
    d->autorelease();
    return d;
}

void DialogStageClear::onExit() {
    DialogPauseGame::onExit();
}

// Returns false when the base set-up fails, before anything is paid or stored. A missing picture
// or font does not stop it: blanks stand in for pictures, and a label that cannot be made is left
// out.
bool DialogStageClear::initWithResult(int score, int coins, bool won) {
    if (!DialogPauseGame::init()) return false;
    const float W = visibleSize.width, H = visibleSize.height;
    eng::Vec2 origin = eng::Director::getInstance()->getVisibleOrigin();

    // Every second result dialog brings the interstitial, across runs.
    eng::SettingsStore& settings = eng::SettingsStore::instance();
    // The stored flag flips with each dialog: the first finds false, shows nothing and stores
    // true; the second finds true, shows the ad and stores false.
    bool previous = settings.getBool(kInterstitialKey, false);
    if (previous) AdmobHelper::getInstance()->show(AdmobHelper::kInterstitial);
    settings.setBool(kInterstitialKey, !previous);

    eng::Sprite* bg = picture(std::string(kDir) + "paper.png", {W / 1.8f, H / 2});
    paper = bg;
    eng::Size ps = bg->getContentSize();
    // Brings the paper to W / 1.8 before fitToHeight(). The banner takes the same factor, so the
    // two pictures keep their proportions to one another.
    float scale = ps.width > 0 ? fitToHeight() * W / 1.8f / ps.width : 1;
    bg->setName("bg");
    bg->setScale(scale);
    bg->setPosition(origin.x + W / 2, origin.y + 0.4f * H);
    addChild(bg, 2);

    eng::Sprite* banner = picture(std::string(kDir) + "background_ending.png", {W / 1.8f, H / 4});
    banner->setScale(scale);
    banner->setAnchorPoint({0.5f, 0.1f});
    banner->setPosition(origin.x + W / 2, origin.y + 2 * H / 3 - 0.1f * H);
    addChild(banner, 1);
    // Read after scale, anchor and position are set, so it gives the banner's size as shown, which
    // the star glow is fitted to.
    eng::Rect bb = banner->getBoundingBox();

    eng::SkeletonNode* star =
        preloadStar()
            ? eng::SkeletonNode::create(SkeletonManager::getInstance()->getSkeletonData(kStarSkeleton))
            : nullptr;
    if (star) {
        // Loaded at unit scale once; sized to the banner here.
        star->setScale(bb.size.width / kStarWidthUnits);
        star->setPosition(banner->getPositionX(), banner->getPositionY() + bb.size.height / 2);
        star->setAnimation(0, "star_backbroad", true);
        addChild(star, 0);
        starGlow = star;
    }

    eng::Sprite* title =
        picture(std::string(kDir) + (won ? "stage_clear.png" : "gameover.png"), {W / 4, H / 10});
    eng::Size bs = banner->getContentSize();
    title->setPosition(bs.width / 2, bs.height / 2);
    banner->addChild(title, 1);

    // Three stars over the title, lit by the result; the unearned ones stay
    // as dim outlines.
    litStars = starsOf(score, won);
    for (int i = 0; i < 3; ++i) {
        const bool middle = i == 1;
        // On a banner 760 units wide the middle star is 112 wide and the outer two 80.
        const float size = (middle ? 112.0f : 80.0f) / 760.0f * bs.width;  // in step with the banner
        eng::Sprite* st = picture(std::string(kDir) + "star.png", {size, size});
        eng::Size ss = st->getContentSize();
        if (ss.width > 0) st->setScale(size / ss.width);
        st->setPosition(bs.width / 2 + static_cast<float>(i - 1) * 0.118f * bs.width,
                        bs.height * (middle ? 0.74f : 0.70f));
        // With three lit stars no index gets here; with none all three are dimmed.
        if (i >= litStars) {
            st->setColor(eng::Color3B(70, 60, 50));
            st->setOpacity(150);
        }
        st->setName("star" + std::to_string(i));
        banner->addChild(st, 0);
        stars[i] = st;
    }

    eng::MenuItem* back = button(std::string(kDir) + "btn_back.png", [this] { backHome(); });
    // The back button is in both looks; the won one adds next and share, the lost one restart, and
    // the back button moves to make room.
    std::vector<eng::MenuItem*> items{back};
    if (won) {
        back->setAnchorPoint({0, 1});
        back->setPosition(0.1f * ps.width, 0);
        eng::MenuItem* next = button(std::string(kDir) + "btn_next.png", [this] { nextStage(); });
        next->setAnchorPoint({1, 1});
        next->setPosition(0.9f * ps.width, 0);
        eng::MenuItem* share = button(std::string(kDir) + "btn_facebook.png", [this] { shareFB(); });
        share->setAnchorPoint({0, 0});
        share->setPosition(1.03f * ps.width, 0.43f * ps.height);
        items.push_back(next);
        items.push_back(share);
    } else {
        back->setAnchorPoint({1, 1});
        back->setPosition(0.3f * ps.width, 0);
        eng::MenuItem* restart = button(std::string(kDir) + "btn_restart.png", [this] { restartGame(); });
        restart->setAnchorPoint({0, 1});
        restart->setPosition(0.7f * ps.width, 0);
        items.push_back(restart);
    }
    addMenu(bg, items);

    RefManager* profile = RefManager::getInstance();
    const int bonusGold = bonusOf(profile->getBonusGold(), coins);
    const int bonusScore = bonusOf(profile->getBonusScore(), score);
    const float s = 0.55f * back->getContentSize().height;
    struct Figure {
        int value;
        const char* font;
        float size;
        float x, y;
    };
    // The row order is what getFigure() indexes by, and row 2 is also taken as bonusGoldLabel, so
    // rows cannot be swapped freely. Positions are fractions of the paper's unscaled size.
    const Figure table[4] = {
        {coins, kCoinFont, s, 0.5f, 0.52f},
        {score, kDiamondFont, s, 0.5f, 0.67f},
        {bonusGold, won ? kCoinFont : kDiamondFont, 0.75f * s, 0.55f, 0.22f},
        {bonusScore, kDiamondFont, 0.75f * s, 0.55f, 0.33f},
    };
    for (int i = 0; i < 4; ++i) {
        char text[16];
        // Sixteen bytes hold any 32-bit int: at most eleven characters and the terminator.
        std::snprintf(text, sizeof text, "%i", table[i].value);
        eng::BitmapText* label = eng::BitmapText::create(table[i].font, text);
        if (!label) continue;  // the loader said which font
        label->setFontSize(table[i].size);
        label->setAnchorPoint({0, 0});
        label->setPosition(table[i].x * ps.width, table[i].y * ps.height);
        bg->addChild(label);
        figures[i] = label;
    }
    // Set for a win alone; fire() sizes its bursts from this label and uses a scale of 1 without
    // it.
    if (won) bonusGoldLabel = figures[2];

    // A trial of a locked hero shows its figures but pays nothing.
    if (!profile->getIsLockedHero()) {
        // The totals include the same truncated bonuses the labels show, so the profile grows by
        // exactly the figures on screen.
        profile->setUpScore(score + bonusScore);
        profile->setUpGoldExplored(coins + bonusGold);
    }

    // A virtual call that starts the slide-in, so it comes after addMenu() has set the menu to
    // enable.
    effect();

    if (won) {
        // Where the screen cannot be read back (no display), no picture is
        // offered, and no older one stands in for it.
        eng::Director* d = eng::Director::getInstance();
        if (d->canCaptureScreen()) {
            std::string path = eng::Files::instance().dataDir() + "/" + kCaptureFile;
            // The callback captures nothing of the dialog, so it can still run after the dialog
            // has gone.
            d->captureScreen(path, [](bool ok, const std::string& full) {
                FacebookHelper::getInstance()->afterCaptureScreen(ok, full);
            });
        } else {
            FacebookHelper::getInstance()->afterCaptureScreen(false, "");
        }
    }
    return true;
}

// The half-second wait outlasts the 0.4 second slide, so the first burst goes off over a paper
// that has arrived. The pause between bursts is drawn once, which gives this dialog a steady
// rhythm.
void DialogStageClear::effect() {
    const float d = 0.75f + eng::Random::instance().uniform();
    runAction(
        eng::Sequence::create(eng::CallFunc::create([this] { DialogPauseGame::effect(); }),
                              eng::DelayTime::create(0.5f), eng::CallFunc::create([this, d] {
                                  runAction(eng::RepeatForever::create(eng::Sequence::create(
                                      eng::CallFunc::create([this] { fire(); }), eng::DelayTime::create(d))));
                              })));
}

// Both bursts of a firework share one random point, in the paper's coordinates: somewhere across
// its width, and from its top edge upwards by a share of 0.4 of its height.
void DialogStageClear::fire() {
    if (!paper) return;
    eng::Size ps = paper->getContentSize();
    eng::Random& rnd = eng::Random::instance();
    const float r1 = rnd.uniform(), r2 = rnd.uniform();
    float labelScale = 1;
    if (bonusGoldLabel && bonusGoldLabel->getNominalFontSize() > 0)
        labelScale =
            bonusGoldLabel->getScale() * bonusGoldLabel->getFontSize() / bonusGoldLabel->getNominalFontSize();
    const eng::Vec2 at(r1 * ps.width, ps.height + r2 * ps.height * 0.4f);
    struct Burst {
        const char* file;
        float seconds;
    };
    for (Burst b : {Burst{"Effect/firework_paper.plist", 0.2f}, Burst{"Effect/firework_star.plist", 0.1f}}) {
        eng::Particles* p = eng::Particles::create(b.file);
        if (!p) continue;  // the loader said why
        p->setDuration(b.seconds);
        p->setScale(labelScale / 3);
        p->setPosition(at);
        // Each burst goes when it has burnt out, or they would pile up.
        p->setAutoRemoveOnFinish(true);
        paper->addChild(p, 2);
    }
    ++fireworks;
}

// The banner goes before the share dialog opens, and this method does not bring it back.
void DialogStageClear::shareFB() {
    AdmobHelper::getInstance()->hide(AdmobHelper::kBanner);
    FacebookHelper::getInstance()->dialogPhoto("Peakrider");
}

}  // namespace game
