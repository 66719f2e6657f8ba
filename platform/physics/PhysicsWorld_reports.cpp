// Contact and trigger reports: which pairs of colliders touch after a step,
// compared with the step before, delivered to the components on each side.
#include <algorithm>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsState.h"

namespace physics_detail {
namespace {
// A pair starts touching within this separation. Once touching it stays so
// while the library keeps any point for it, so resting contacts do not flicker.
constexpr float kTouchDistance = 0.01f;

bool byKey(const PairTouch& x, const PairTouch& y) { return x.key < y.key; }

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

void WorldState::gatherContacts() {
    gathered_.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderState* c0 = colliderOf(m->getBody0(), p.m_index0);
            ColliderState* c1 = colliderOf(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1 || ignored(c0->collider, c1->collider)) continue;
            const bool swap = c1->serial < c0->serial;
            PairTouch t;
            t.a = swap ? c1 : c0;
            t.b = swap ? c0 : c1;
            t.key = {t.a->serial, t.b->serial};
            t.trigger = t.a->builtTrigger || t.b->builtTrigger;
            t.points[0] = {swap ? p.getPositionWorldOnB() : p.getPositionWorldOnA(),
                           swap ? p.getPositionWorldOnA() : p.getPositionWorldOnB(),
                           swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB, p.getDistance()};
            t.pointCount = 1;
            t.closest = p.getDistance();
            gathered_.push_back(t);
        }
    }
    // One entry per pair, in key order, its points in the order the library gave them.
    std::stable_sort(gathered_.begin(), gathered_.end(), byKey);
    std::size_t merged = 0;
    for (std::size_t i = 0; i < gathered_.size(); ++i) {
        if (merged > 0 && gathered_[merged - 1].key == gathered_[i].key) {
            PairTouch& pair = gathered_[merged - 1];
            if (pair.pointCount < PairTouch::kMostPoints) pair.points[std::size_t(pair.pointCount++)] = gathered_[i].points[0];
            pair.closest = std::min(pair.closest, gathered_[i].closest);
        } else {
            gathered_[merged++] = gathered_[i];
        }
    }
    gathered_.resize(merged);

    stillTouching_.clear();
    auto before = touching.begin();
    for (const PairTouch& now : gathered_) {
        for (; before != touching.end() && before->key < now.key; ++before) {
            PairTouch ended = *before;
            ended.pointCount = 0;
            reports.push_back({Phase::End, Ref<Collider>(ended.a->collider), Ref<Collider>(ended.b->collider), ended});
        }
        const bool was = before != touching.end() && before->key == now.key;
        if (was) ++before;
        if (!was && now.closest > kTouchDistance) continue;
        reports.push_back({was ? Phase::Stay : Phase::Begin, Ref<Collider>(now.a->collider), Ref<Collider>(now.b->collider), now});
        stillTouching_.push_back(now);
    }
    for (; before != touching.end(); ++before) {
        PairTouch ended = *before;
        ended.pointCount = 0;
        reports.push_back({Phase::End, Ref<Collider>(ended.a->collider), Ref<Collider>(ended.b->collider), ended});
    }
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
    delivering = std::move(reports);
    reports.clear();
    for (std::size_t i = 0; i < delivering.size(); ++i) {
        deliverSide(delivering[i], true);
        deliverSide(delivering[i], false);
    }
    delivering.clear();
}

void WorldState::dropPairsOf(const ColliderState& c) {
    std::erase_if(touching, [&c](const PairTouch& t) { return t.a == &c || t.b == &c; });
    auto involves = [&c](const Report& r) { return r.touch.a == &c || r.touch.b == &c; };
    std::erase_if(reports, involves);
    for (Report& r : delivering)
        if (involves(r)) r.a.reset();
}

}  // namespace physics_detail
