// Contact and trigger reports: which pairs of colliders touch after a step,
// compared with the step before, delivered to the components on each side.
#include <algorithm>
#include <iterator>

#include "platform/core/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"

namespace physics_detail {
namespace {
// A pair starts touching within this separation. Once touching it stays so
// while the library keeps any point for it, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.01f;

// Whether the library looked at this object's contacts in the step: it skips
// pairs of sleeping (or static) objects, whose points then stay as they were.
bool awakeInStep(const btCollisionObject* o) {
    // A body's own index carries its awakeAtStep, so a look at a manifold reads no more than its two objects.
    if (o->getUserIndex() == kBodyOwner) return o->getUserIndex2() == 1;
    return o->isActive();
}

bool awakeInStep(const ColliderState& c) {
    if (c.standalone) return c.standalone->isActive();
    return c.body && c.body->awakeAtStep;
}

std::uint32_t presenceOf(const ColliderState& c) { return c.standalone || !c.body ? c.presence : c.body->presence; }

bool answersStay(const SceneObject& o, bool trigger) {
    for (auto& c : o.components()) {
        const ClassInfo& k = c->classInfo();
        if (trigger ? k.answersTriggerStay : k.answersContactStay) return true;
    }
    return false;
}

bool answersStay(const ColliderState& c, bool trigger) {
    SceneObject& home = c.hitObject();
    return answersStay(home, trigger) || (&c.collider->object() != &home && answersStay(c.collider->object(), trigger));
}

void call(Component& c, const Report& r, Collider& other, const Contact& contact) {
    if (r.touch.trigger) {
        switch (r.phase) {
            case Phase::Begin: c.onTriggerEnter(other); break;
            case Phase::Stay: c.onTriggerStay(other); break;
            case Phase::End: c.onTriggerExit(other); break;
        }
        return;
    }
    switch (r.phase) {
        case Phase::Begin: c.onContactBegin(contact); break;
        case Phase::Stay: c.onContactStay(contact); break;
        case Phase::End: c.onContactEnd(contact); break;
    }
}
}  // namespace

// Points of the manifolds the library refreshed in the step, one entry per
// pair in key order, its points in the order the library gave them.
void WorldState::gatherAwakePoints() {
    gathered_.clear();
    order_.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || (!awakeInStep(m->getBody0()) && !awakeInStep(m->getBody1()))) continue;
        const std::size_t first = gathered_.size();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderState* c0 = colliderOf(m->getBody0(), p.m_index0);
            ColliderState* c1 = colliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1 || ignored(c0->collider, c1->collider)) continue;
            const bool swap = c1->serial < c0->serial;
            const PairPoint point{swap ? p.getPositionWorldOnB() : p.getPositionWorldOnA(),
                                  swap ? p.getPositionWorldOnA() : p.getPositionWorldOnB(),
                                  swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB, p.getDistance()};
            const PairKey key = swap ? PairKey{c1->serial, c0->serial} : PairKey{c0->serial, c1->serial};
            // A manifold holds a few points, nearly always of one pair.
            PairTouch* pair = nullptr;
            for (std::size_t k = first; k < gathered_.size(); ++k)
                if (gathered_[k].key == key) pair = &gathered_[k];
            if (pair) {
                if (pair->pointCount < PairTouch::kMostPoints) pair->points[std::size_t(pair->pointCount++)] = point;
                pair->closest = std::min(pair->closest, point.separation);
                continue;
            }
            PairTouch& t = gathered_.emplace_back();
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = key;
            t.trigger = t.a->builtTrigger || t.b->builtTrigger;
            t.points[0] = point;
            t.pointCount = 1;
            t.closest = point.separation;
            t.presenceA = presenceOf(*t.a);
            t.presenceB = presenceOf(*t.b);
            order_.emplace_back(key, gathered_.size() - 1);
        }
    }
    // Sorted by key, then by the order found: the few pairs split over manifolds merge in library order.
    std::sort(order_.begin(), order_.end());
    std::size_t merged = 0;
    for (std::size_t i = 0; i < order_.size(); ++i) {
        PairTouch& next = gathered_[order_[i].second];
        if (merged > 0 && order_[merged - 1].first == order_[i].first) {
            PairTouch& pair = gathered_[order_[merged - 1].second];
            for (int k = 0; k < next.pointCount && pair.pointCount < PairTouch::kMostPoints; ++k)
                pair.points[std::size_t(pair.pointCount++)] = next.points[std::size_t(k)];
            pair.closest = std::min(pair.closest, next.closest);
        } else {
            order_[merged++] = order_[i];
        }
    }
    order_.resize(merged);
}

bool WorldState::stayWanted(PairTouch& pair) const {
    const std::uint64_t version = SceneObject::componentSetVersion();
    if (pair.stayCheckedAt != version) {
        pair.stayWanted = answersStay(*pair.a, pair.trigger) || answersStay(*pair.b, pair.trigger);
        pair.stayCheckedAt = version;
    }
    return pair.stayWanted;
}

void WorldState::report(Phase phase, PairTouch& pair) {
    if (phase == Phase::Stay && !stayWanted(pair)) return;
    reports.push_back({phase, Ref<Collider>(pair.a->collider), Ref<Collider>(pair.b->collider), pair});
    if (phase == Phase::End) reports.back().touch.pointCount = 0;
}

void WorldState::carryOrEnd(PairTouch& pair) {
    const bool slept = !awakeInStep(*pair.a) && !awakeInStep(*pair.b) && pair.presenceA == presenceOf(*pair.a) &&
                       pair.presenceB == presenceOf(*pair.b) && !ignored(pair.a->collider, pair.b->collider);
    if (!slept) {
        report(Phase::End, pair);
        return;
    }
    if (!stayWanted(pair)) {
        putToSleep(pair);
        return;
    }
    report(Phase::Stay, pair);
    if (&touching[kept_] != &pair) touching[kept_] = pair;
    ++kept_;
}

bool WorldState::staysDormant(PairTouch& pair) const {
    return !awakeInStep(*pair.a) && !awakeInStep(*pair.b) && pair.presenceA == presenceOf(*pair.a) &&
           pair.presenceB == presenceOf(*pair.b) && !ignored(pair.a->collider, pair.b->collider) && !stayWanted(pair);
}

void WorldState::putToSleep(const PairTouch& pair) {
    dormant_.push_back(pair);
    for (ColliderState* side : {pair.a, pair.b})
        if (!side->standalone && side->body) side->body->hasDormantPairs = true;
}

// Only when something could have woken a dormant pair; the pairs woken join
// the walk in key order, as if they had never left it.
void WorldState::reviveDormant() {
    const std::uint64_t version = SceneObject::componentSetVersion();
    const bool due = dormantDue_ || !wokeWithDormant_.empty() || presenceSeen_ != presenceChanges_ ||
                     dormantStayVersion_ != version;
    if (!due) return;
    dormantDue_ = false;
    presenceSeen_ = presenceChanges_;
    dormantStayVersion_ = version;
    // Awake, so none of their pairs stays out.
    for (BodyState* b : wokeWithDormant_) b->hasDormantPairs = false;
    waking_.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < dormant_.size(); ++i) {
        if (!staysDormant(dormant_[i])) {
            waking_.push_back(dormant_[i]);
            continue;
        }
        if (kept != i) dormant_[kept] = dormant_[i];
        ++kept;
    }
    dormant_.resize(kept);
    if (waking_.empty()) return;
    auto byKey = [](const PairTouch& x, const PairTouch& y) { return x.key < y.key; };
    std::sort(waking_.begin(), waking_.end(), byKey);
    stillTouching_.clear();
    std::merge(touching.begin(), touching.end(), waking_.begin(), waking_.end(), std::back_inserter(stillTouching_), byKey);
    std::swap(touching, stillTouching_);
}

// Walks the pairs touching before and the pairs found now together, in key
// order, reporting as it goes; pairs that slept cost a look and no more.
void WorldState::gatherContacts() {
    reviveDormant();
    wokeWithDormant_.clear();
    gatherAwakePoints();
    begun_.clear();
    kept_ = 0;
    std::size_t before = 0;
    const std::size_t touchingBefore = touching.size();
    for (const auto& [key, index] : order_) {
        PairTouch& now = gathered_[index];
        for (; before < touchingBefore && touching[before].key < key; ++before) carryOrEnd(touching[before]);
        const bool was = before < touchingBefore && touching[before].key == key;
        if (!was) {
            if (now.closest > kTouchDistance) continue;
            report(Phase::Begin, now);
            begun_.push_back(now);
            continue;
        }
        now.stayWanted = touching[before].stayWanted;
        now.stayCheckedAt = touching[before].stayCheckedAt;
        ++before;
        report(Phase::Stay, now);
        touching[kept_++] = now;
    }
    for (; before < touchingBefore; ++before) carryOrEnd(touching[before]);
    touching.resize(kept_);
    if (begun_.empty()) return;
    stillTouching_.clear();
    std::merge(touching.begin(), touching.end(), begun_.begin(), begun_.end(), std::back_inserter(stillTouching_),
               [](const PairTouch& x, const PairTouch& y) { return x.key < y.key; });
    std::swap(touching, stillTouching_);
}

void WorldState::fillContact(Contact& contact, const PairTouch& touch, bool forA) const {
    const ColliderState& own = forA ? *touch.a : *touch.b;
    const ColliderState& other = forA ? *touch.b : *touch.a;
    contact.collider = other.collider;
    contact.object = &other.hitObject();
    contact.body = other.body ? other.body->component : nullptr;
    contact.ownCollider = own.collider;
    contact.points.clear();
    for (int i = 0; i < touch.pointCount; ++i) {
        const PairPoint& p = touch.points[std::size_t(i)];
        contact.points.push_back(forA ? ContactPoint{toVec(p.onB), toVec(p.normalOnB), p.separation}
                                      : ContactPoint{toVec(p.onA), toVec(-p.normalOnB), p.separation});
    }
    const bool anyPoint = touch.pointCount > 0;
    const btVector3 atOwn = anyPoint ? (forA ? touch.points[0].onA : touch.points[0].onB) : toBt(own.hitObject().position());
    const btVector3 atOther = anyPoint ? (forA ? touch.points[0].onB : touch.points[0].onA) : toBt(other.hitObject().position());
    contact.relativeVelocity = toVec(velocityAt(own, atOwn) - velocityAt(other, atOther));
    contact.relativeSpeed = length(contact.relativeVelocity);
}

// Only enabled components that have had their first tick hear of it.
void WorldState::deliverSide(const Report& r, bool forA) {
    Collider* self = (forA ? r.a : r.b).get();
    Collider* them = (forA ? r.b : r.a).get();
    if (!self || !them || !self->inWorld() || !them->inWorld()) return;
    if (!r.touch.trigger) fillContact(contact_, r.touch, forA);
    SceneObject& home = self->hitObject();
    SceneObject* targets[] = {&home, &self->object() != &home ? &self->object() : nullptr};
    for (SceneObject* target : targets) {
        if (!target || !target->activeInHierarchy()) continue;
        listeners_.clear();
        for (auto& c : target->components())
            if (c->enabled() && c->hadFirstTick()) listeners_.push_back(c.get());
        for (Component* c : listeners_)
            if (c->enabled() && target->activeInHierarchy()) call(*c, r, *them, contact_);
    }
}

void WorldState::deliverReports() {
    // Swapped, not moved, so that both keep their room from step to step.
    std::swap(delivering, reports);
    reports.clear();
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        deliverSide(delivering[i], true);
        deliverSide(delivering[i], false);
    }
    delivering.clear();
}

// In one pass, for colliders removed together (marked by a null collider).
void WorldState::dropPairsOfRemoved() {
    auto gone = [](const PairTouch& t) { return !t.a->collider || !t.b->collider; };
    std::erase_if(touching, gone);
    std::erase_if(dormant_, gone);
    std::erase_if(reports, [&gone](const Report& r) { return gone(r.touch); });
    for (Report& r : delivering)
        if (gone(r.touch)) r.a.reset();
}

void WorldState::dropPairsOf(const ColliderState& c) {
    std::erase_if(touching, [&c](const PairTouch& t) { return t.a == &c || t.b == &c; });
    std::erase_if(dormant_, [&c](const PairTouch& t) { return t.a == &c || t.b == &c; });
    auto involves = [&c](const Report& r) { return r.touch.a == &c || r.touch.b == &c; };
    std::erase_if(reports, involves);
    for (Report& r : delivering)
        if (involves(r)) r.a.reset();
}

}  // namespace physics_detail
