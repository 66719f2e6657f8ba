/*
 * Feeds a world's state into one running 64-bit hash and formats the result as text. stateHash
 * takes the clocks and scene name first, then the active objects with their components, then the
 * class-wide fields of the registered classes. Everything goes through the same Fnv object, whose
 * result depends on the order of its input, so reordering the calls changes the hash of an
 * unchanged world.
 */
#include "platform/headless/StateHash.h"

#include <bit>
#include <cstdio>
#include <string_view>
#include <variant>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace {

// FNV-1a, 64 bits: small, stable across machines and builds.
class Fnv {
public:
    void bytes(const void* data, std::size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 1099511628211ull;
        }
    }
    void text(std::string_view s) {
        // The length goes in first so that neighbouring texts cannot run together: "ab" then "c"
        // feeds other bytes than "a" then "bc".
        whole(std::int64_t(s.size()));
        bytes(s.data(), s.size());
    }
    void whole(std::int64_t v) { bytes(&v, sizeof v); }
    // The 32 bits are widened to eight bytes with zeros above. Because bits are compared and not
    // values, 0.0 and -0.0 enter differently.
    void number(float v) { whole(std::bit_cast<std::uint32_t>(v)); }
    void number(double v) { whole(std::bit_cast<std::int64_t>(v)); }
    void vec(Vec3 v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    void quat(Quat q) {
        number(q.x);
        number(q.y);
        number(q.z);
        number(q.w);
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

bool hashed(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: case FieldKind::Whole: case FieldKind::Float: case FieldKind::Enum:
        case FieldKind::Vec2: case FieldKind::Vec3: case FieldKind::Vec4: case FieldKind::Quat:
            return true;
        // Fields of the other kinds stay out, so a change in one of them alone does not alter the
        // hash.
        default:
            return false;
    }
}

void addValue(Fnv& h, const Value& value) {
    std::visit([&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) h.whole(v ? 1 : 0);
        else if constexpr (std::is_same_v<T, std::int64_t>) h.whole(v);
        else if constexpr (std::is_same_v<T, float>) h.number(v);
        else if constexpr (std::is_same_v<T, std::vector<float>>) {
            for (float f : v) h.number(f);
        } else h.whole(-1);
    }, value.data);
}

void addFields(Fnv& h, const ClassInfo& info, const Component* component, bool classWide) {
    for (const FieldInfo& field : info.fields) {
        // The classWide flag splits the fields between two passes, so none is added by both; a
        // field without a getter has nothing to read.
        if (field.classWide != classWide || !hashed(field.type.kind) || !field.get) continue;
        h.text(field.name);
        addValue(h, field.get(component));
    }
}

}  // namespace

std::uint64_t stateHash(const World& world) {
    Fnv h;
    h.whole(world.frameCount());
    h.number(world.time());
    h.text(world.sceneName());
    for (const SceneObject* object : world.objectsInOrder()) {
        // An inactive object adds nothing, not even its name, while a disabled component of an
        // active object still adds its fields.
        if (!object->activeInHierarchy()) continue;
        h.text(object->name());
        h.text(object->tag());
        h.vec(object->position());
        h.quat(object->rotation());
        for (const auto& component : object->components()) {
            const ClassInfo& info = component->classInfo();
            h.text(info.name);
            h.whole(component->enabled() ? 1 : 0);
            addFields(h, info, component.get(), false);
        }
    }
    // Class-wide fields belong to no object, so they are read once per class, with a null
    // component.
    for (const ClassInfo* info : Registry::instance().all()) addFields(h, *info, nullptr, true);
    return h.value();
}

std::string stateHashText(std::uint64_t hash) {
    // Sixteen digits and the terminating null; the format pads with zeros, so 255 becomes
    // 00000000000000ff.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
