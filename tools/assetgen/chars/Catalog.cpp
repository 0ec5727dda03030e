#include "tools/assetgen/chars/Catalog.h"

namespace assetgen {

const std::vector<Product>& products() {
    static const std::vector<Product> list = [] {
        std::vector<Product> v;
        addHeroes(v);
        addEnemies(v);
        addBosses(v);
        addEffects(v);
        addMenu(v);
        return v;
    }();
    return list;
}

double pictureDensity(const Product& p, const Skeleton& s) {
    // Small things (darts, arrows) still get enough pixels to read.
    const double h = bounds(s, evaluate(s, "default", nullptr, 0)).height();
    const double d = h > 0 ? std::max(densityFor(p.pointsPerUnit), 96 / h) : densityFor(p.pointsPerUnit);
    // A blur magnified twice looks the same; its texture is a quarter.
    return p.soft ? d / 2 : d;
}

namespace {
struct RegisterSkeletons {
    RegisterSkeletons() {
        // One generator per skeleton so the pool balances the work.
        for (size_t i = 0; i < products().size(); ++i) {
            const Product* p = &products()[i];
            registry().push_back({"skeleton:" + p->stem, [p](const Context& ctx) {
                                      Skeleton s = p->build();
                                      writeSkeleton(ctx, p->stem, s, pictureDensity(*p, s), p->req);
                                  }});
        }
    }
} registerSkeletons;
}  // namespace

}  // namespace assetgen
