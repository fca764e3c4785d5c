// The world's pair cache against Bullet's own: proxies crowded into a small
// space, moved and taken out in turn, in two broadphases that differ only in
// whether the cache removes a proxy's pairs through its index or by Bullet's
// scan of every pair. After every step the two pair arrays must hold the same
// pairs in the same order, since the narrow phase and the contact passes walk
// that order.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace {

struct Broadphase {
    eng::detail::PairCache cache;
    btDbvtBroadphase tree{&cache};
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::vector<btBroadphaseProxy*> proxies;  // null once taken out

    explicit Broadphase(bool indexed) { cache.indexed = indexed; }
    ~Broadphase() {
        for (btBroadphaseProxy* p : proxies)
            if (p) remove(p);
    }
    void add(const btVector3& lo, const btVector3& hi) {
        proxies.push_back(tree.createProxy(lo, hi, 0, nullptr, 1, ~0, &dispatcher));
    }
    // As btCollisionWorld takes an object out: its pairs cleaned, then the proxy destroyed.
    void remove(btBroadphaseProxy* p) {
        cache.cleanProxyFromPairs(p, &dispatcher);
        tree.destroyProxy(p, &dispatcher);
    }
    [[nodiscard]] std::vector<std::pair<int, int>> pairs() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < cache.getNumOverlappingPairs(); ++i) {
            const btBroadphasePair& pair = cache.getOverlappingPairArray()[i];
            out.emplace_back(pair.m_pProxy0->m_uniqueId, pair.m_pProxy1->m_uniqueId);
        }
        return out;
    }
};

btVector3 randomPoint(std::mt19937& rng, float extent) {
    std::uniform_real_distribution<float> d(-extent, extent);
    return {d(rng), d(rng), d(rng)};
}

}  // namespace

TEST(PairCache, TakingProxiesOutLeavesThePairsInBulletsOwnOrder) {
    Broadphase indexed(true), plain(false);
    std::mt19937 rng(7);
    // Boxes up to 2 units wide in a space 6 units across: each meets a dozen or more others.
    constexpr int kProxies = 300;
    for (int i = 0; i < kProxies; ++i) {
        const btVector3 lo = randomPoint(rng, 3.0f);
        const btVector3 size = randomPoint(rng, 1.0f).absolute() * 2.0f;
        indexed.add(lo, lo + size);
        plain.add(lo, lo + size);
    }
    indexed.tree.calculateOverlappingPairs(&indexed.dispatcher);
    plain.tree.calculateOverlappingPairs(&plain.dispatcher);
    ASSERT_GT(plain.cache.getNumOverlappingPairs(), 500) << "too few pairs to tell the orders apart";
    ASSERT_EQ(indexed.pairs(), plain.pairs());

    std::uniform_int_distribution<int> pick(0, kProxies - 1);
    int removed = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Some move (pairs are made, and some go stale), some are taken out, and
        // as many come in, so that proxies of old and new places mix in the array.
        for (int m = 0; m < 10; ++m) {
            const int i = pick(rng);
            const btVector3 lo = randomPoint(rng, 3.0f);
            const btVector3 hi = lo + randomPoint(rng, 1.0f).absolute() * 2.0f;
            for (Broadphase* b : {&indexed, &plain})
                if (btBroadphaseProxy* p = b->proxies[static_cast<std::size_t>(i)]) b->tree.setAabb(p, lo, hi, &b->dispatcher);
        }
        for (Broadphase* b : {&indexed, &plain}) b->tree.calculateOverlappingPairs(&b->dispatcher);
        for (int r = 0; r < 4; ++r) {
            const auto i = static_cast<std::size_t>(pick(rng));
            if (!plain.proxies[i]) continue;
            for (Broadphase* b : {&indexed, &plain}) {
                b->remove(b->proxies[i]);
                b->proxies[i] = nullptr;
            }
            ++removed;
            ASSERT_EQ(indexed.pairs(), plain.pairs()) << "after taking out proxy " << i;
        }
        const btVector3 lo = randomPoint(rng, 3.0f);
        indexed.add(lo, lo + btVector3(1.5f, 1.5f, 1.5f));
        plain.add(lo, lo + btVector3(1.5f, 1.5f, 1.5f));
    }
    EXPECT_GT(removed, 150);
}
