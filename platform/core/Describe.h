#pragma once
// The registration table of a component class. Each component's .cpp has:
//
//   void Door::describe(ClassBuilder<Door>& c) {
//       c.field("waitTime", &Door::waitTime).op<&Door::Action>("Action");
//   }
//   REGISTER_COMPONENT(Door);
#include <concepts>
#include <tuple>
#include <utility>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Registry.h"

#if defined(__GNUC__) && !defined(__clang__)
// GCC turns a member-pointer constant into the address of the function it
// names, by that function (not by the object's table of virtual functions).
// A call through it is the qualified call `t.T::Hit(a)`: direct, and inlined
// where small, even when Hit is virtual; a call through the member pointer
// stays virtual, and the compiler does not see through it. Right only when
// the object is exactly a T, so ClassBuilder uses it for classes marked
// `final`. The constant must reach the cast as a template argument: GCC
// converts only a constant that way.
#define THICKET_OWN_FUNCTION_OF_MEMBER 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
template <auto Member, class R, class Self, class... A>
R callOwnFunction(Self* self, A... args) {
    return ((R(*)(Self*, A...))(Member))(self, std::forward<A>(args)...);
}
#pragma GCC diagnostic pop
#endif

// Conversions between Value and the kinds of registered fields.
namespace field_convert {
bool toBool(const Value& v, bool& out, std::string& error);
bool toWhole(const Value& v, int& out, std::string& error);
bool toFloat(const Value& v, float& out, std::string& error);
bool toText(const Value& v, std::string& out, std::string& error);
bool toFloats(const Value& v, std::size_t minCount, std::size_t maxCount, std::vector<float>& out, std::string& error);
bool toMask(const Value& v, LayerMask& out, std::string& error);
bool toEnum(const Value& v, const std::vector<std::string>& members, int& out, std::string& error);
bool toObject(const Value& v, SceneObject*& out, std::string& error);
bool toTemplate(const Value& v, std::shared_ptr<const Template>& out, std::string& error);
bool toAsset(const Value& v, std::shared_ptr<const Asset>& out, std::string& error);
Value fromObject(const SceneObject* o);
Value fromAsset(const Asset* a);
Value fromTemplate(const Template* t);
}  // namespace field_convert

template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static FieldType type() { return {FieldKind::Bool}; }
    static bool read(const Value& v, bool& out, std::string& e, const FieldType&) { return field_convert::toBool(v, out, e); }
    static Value write(const bool& v, const FieldType&) { return Value(v); }
};
template <>
struct FieldCodec<int> {
    static FieldType type() { return {FieldKind::Whole}; }
    static bool read(const Value& v, int& out, std::string& e, const FieldType&) { return field_convert::toWhole(v, out, e); }
    static Value write(const int& v, const FieldType&) { return Value(v); }
};
template <>
struct FieldCodec<float> {
    static FieldType type() { return {FieldKind::Float}; }
    static bool read(const Value& v, float& out, std::string& e, const FieldType&) { return field_convert::toFloat(v, out, e); }
    static Value write(const float& v, const FieldType&) { return Value(v); }
};
template <>
struct FieldCodec<std::string> {
    static FieldType type() { return {FieldKind::Text}; }
    static bool read(const Value& v, std::string& out, std::string& e, const FieldType&) { return field_convert::toText(v, out, e); }
    static Value write(const std::string& v, const FieldType&) { return Value(v); }
};
template <>
struct FieldCodec<LayerMask> {
    static FieldType type() { return {FieldKind::Mask}; }
    static bool read(const Value& v, LayerMask& out, std::string& e, const FieldType&) { return field_convert::toMask(v, out, e); }
    static Value write(const LayerMask& v, const FieldType&) { return Value(std::int64_t(v.bits)); }
};

// Small float tuples: vectors, quaternions, colours, rectangles.
template <class T, FieldKind K, std::size_t N, std::size_t MinN = N>
struct TupleCodec {
    static FieldType type() { return {K}; }
    static bool read(const Value& v, T& out, std::string& e, const FieldType&) {
        std::vector<float> f;
        if (!field_convert::toFloats(v, MinN, N, f, e)) return false;
        float* dst = reinterpret_cast<float*>(&out);
        for (std::size_t i = 0; i < N; ++i) dst[i] = i < f.size() ? f[i] : 1.0f;
        return true;
    }
    static Value write(const T& v, const FieldType&) {
        const float* src = reinterpret_cast<const float*>(&v);
        return Value(std::vector<float>(src, src + N));
    }
};
template <> struct FieldCodec<Vec2> : TupleCodec<Vec2, FieldKind::Vec2, 2> {};
template <> struct FieldCodec<Vec3> : TupleCodec<Vec3, FieldKind::Vec3, 3> {};
template <> struct FieldCodec<Vec4> : TupleCodec<Vec4, FieldKind::Vec4, 4> {};
template <> struct FieldCodec<Quat> : TupleCodec<Quat, FieldKind::Quat, 4> {};
template <> struct FieldCodec<Color> : TupleCodec<Color, FieldKind::Color, 4, 3> {};
template <> struct FieldCodec<Rect> : TupleCodec<Rect, FieldKind::Rect, 4> {};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static FieldType type() { return {FieldKind::Object}; }
    static bool read(const Value& v, Ref<SceneObject>& out, std::string& e, const FieldType&) {
        SceneObject* o = nullptr;
        if (!field_convert::toObject(v, o, e)) return false;
        out = Ref<SceneObject>(o);
        return true;
    }
    static Value write(const Ref<SceneObject>& v, const FieldType&) { return field_convert::fromObject(v.get()); }
};

template <class C>
    requires std::derived_from<C, Component>
struct FieldCodec<Ref<C>> {
    static FieldType type() {
        FieldType t{FieldKind::ComponentRef};
        t.componentClass = Registry::instance().find(std::type_index(typeid(C)));
        t.componentType = std::type_index(typeid(C));
        return t;
    }
    static bool read(const Value& v, Ref<C>& out, std::string& e, const FieldType&) {
        if (v.isNull()) { out = nullptr; return true; }
        if (v.is<Component*>()) {
            C* c = dynamic_cast<C*>(v.as<Component*>());
            if (!c) { e = "a component of the wrong class"; return false; }
            out = Ref<C>(c);
            return true;
        }
        if (v.is<SceneObject*>()) {
            C* c = v.as<SceneObject*>() ? v.as<SceneObject*>()->template get<C>() : nullptr;
            if (!c) { e = "an object without that component"; return false; }
            out = Ref<C>(c);
            return true;
        }
        e = "a component reference";
        return false;
    }
    static Value write(const Ref<C>& v, const FieldType&) {
        return field_convert::fromObject(v ? &v->object() : nullptr);
    }
};

template <>
struct FieldCodec<std::shared_ptr<const Template>> {
    static FieldType type() { return {FieldKind::Template}; }
    static bool read(const Value& v, std::shared_ptr<const Template>& out, std::string& e, const FieldType&) {
        return field_convert::toTemplate(v, out, e);
    }
    static Value write(const std::shared_ptr<const Template>& v, const FieldType&) { return field_convert::fromTemplate(v.get()); }
};

template <class A>
    requires std::derived_from<A, Asset>
struct FieldCodec<std::shared_ptr<const A>> {
    static FieldType type() {
        FieldType t{FieldKind::Asset};
        t.assetKind = A::kKind;
        return t;
    }
    static bool read(const Value& v, std::shared_ptr<const A>& out, std::string& e, const FieldType&) {
        std::shared_ptr<const Asset> a;
        if (!field_convert::toAsset(v, a, e)) return false;
        if (!a) { out = nullptr; return true; }
        out = std::dynamic_pointer_cast<const A>(a);
        if (!out) { e = std::string("a ") + A::kKind + " asset"; return false; }
        return true;
    }
    static Value write(const std::shared_ptr<const A>& v, const FieldType&) { return field_convert::fromAsset(v.get()); }
};

template <class E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static FieldType type() { return {FieldKind::Enum}; }
    static bool read(const Value& v, E& out, std::string& e, const FieldType& t) {
        int index = 0;
        if (!field_convert::toEnum(v, t.enumMembers, index, e)) return false;
        out = static_cast<E>(index);
        return true;
    }
    static Value write(const E& v, const FieldType&) { return Value(int(v)); }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static FieldType type() {
        FieldType t{FieldKind::List};
        t.element = std::make_shared<FieldType>(FieldCodec<E>::type());
        return t;
    }
    static bool read(const Value& v, std::vector<E>& out, std::string& e, const FieldType& t) {
        if (!v.is<ValueList>()) {
            // Float tuples arrive as a plain float list.
            if (v.is<std::vector<float>>()) {
                ValueList asList;
                for (float f : v.as<std::vector<float>>()) asList.emplace_back(f);
                return read(Value(asList), out, e, t);
            }
            e = "a list";
            return false;
        }
        std::vector<E> result;
        const auto& items = v.as<ValueList>();
        result.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            E item{};
            if (!FieldCodec<E>::read(items[i], item, e, *t.element)) {
                e = "element " + std::to_string(i) + ": " + e;
                return false;
            }
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    }
    static Value write(const std::vector<E>& v, const FieldType& t) {
        ValueList items;
        for (const E& item : v) items.push_back(FieldCodec<E>::write(item, *t.element));
        return Value(std::move(items));
    }
};

template <class F>
using Codec = FieldCodec<std::remove_cvref_t<F>>;

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}
    ClassInfo& info() { return info_; }

    template <class C, class F>
        requires std::is_base_of_v<C, T>
    ClassBuilder& field(const char* name, F C::*member, std::vector<std::string> enumMembers = {}) {
        FieldInfo f;
        f.name = name;
        f.type = Codec<F>::type();
        f.type.enumMembers = std::move(enumMembers);
        FieldType type = f.type;
        f.get = [member, type](const Component* c) { return Codec<F>::write(static_cast<const T*>(c)->*member, type); };
        f.set = [member, type](Component* c, const Value& v, std::string& e) {
            return Codec<F>::read(v, static_cast<T*>(c)->*member, e, type);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through the class's own functions (setters with effects).
    template <class Getter, class Setter>
    ClassBuilder& property(const char* name, Getter getter, Setter setter, std::vector<std::string> enumMembers = {}) {
        using F = std::remove_cvref_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = name;
        f.type = Codec<F>::type();
        f.type.enumMembers = std::move(enumMembers);
        FieldType type = f.type;
        f.get = [getter, type](const Component* c) { return Codec<F>::write(getter(*static_cast<const T*>(c)), type); };
        f.set = [setter, type](Component* c, const Value& v, std::string& e) {
            F value{};
            if (!Codec<F>::read(v, value, e, type)) return false;
            setter(*static_cast<T*>(c), value);
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A structured field (clip lists, state tables): the setter receives the
    // value's JSON text and returns false with a reason when it does not fit.
    template <class Getter, class Setter>
    ClassBuilder& dataField(const char* name, Getter getter, Setter setter) {
        FieldInfo f;
        f.name = name;
        f.type = {FieldKind::Data};
        f.get = [getter](const Component* c) { return Value(getter(*static_cast<const T*>(c))); };
        f.set = [setter](Component* c, const Value& v, std::string& e) {
            if (!v.is<std::string>()) {
                e = "expected structured data";
                return false;
            }
            return bool(setter(*static_cast<T*>(c), v.as<std::string>(), e));
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class F>
    ClassBuilder& classField(const char* name, F* variable, std::vector<std::string> enumMembers = {}) {
        FieldInfo f;
        f.name = name;
        f.classWide = true;
        f.type = Codec<F>::type();
        f.type.enumMembers = std::move(enumMembers);
        FieldType type = f.type;
        f.get = [variable, type](const Component*) { return Codec<F>::write(*variable, type); };
        f.set = [variable, type](Component*, const Value& v, std::string& e) { return Codec<F>::read(v, *variable, e, type); };
        f.resetClassWide = [variable, initial = *variable] { *variable = initial; };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation whose handler is known at compile time (`op<&T::Hit>("Hit")`):
    // a message reaches it through one plain function that calls it directly.
    template <auto Fn>
    ClassBuilder& op(const char* name) {
        addDirect<Fn>(name, Fn);
        return *this;
    }

    // The same with the member given at run time.
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    ClassBuilder& op(const char* name, R (C::*fn)(A...)) {
        addOperation<R, A...>(name, [fn](Component& c, A... args) -> R { return (static_cast<T&>(c).*fn)(std::forward<A>(args)...); });
        return *this;
    }
    template <class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    ClassBuilder& op(const char* name, R (C::*fn)(A...) const) {
        addOperation<R, A...>(name, [fn](Component& c, A... args) -> R { return (static_cast<const T&>(c).*fn)(std::forward<A>(args)...); });
        return *this;
    }

    // Registers a base class's table as part of this one, and records the
    // base, so that a reference to a B accepts this class.
    template <class B>
        requires std::is_base_of_v<B, T>
    ClassBuilder& inherit() {
        info_.bases.emplace_back(typeid(B));
        ClassBuilder<B> base(info_);
        B::describe(base);
        return *this;
    }

    // The component's enabled flag under a second name (Renderer.visible):
    // reads and writes go to enabled, and a scene giving both must agree.
    ClassBuilder& enabledAlias(const char* name) {
        property(name, [](const T& c) { return c.enabled(); }, [](T& c, bool on) { c.setEnabled(on); });
        info_.fields.back().enabledAlias = true;
        return *this;
    }

    // Two fields of which a scene may give only one (Camera.viewport, pixelRect).
    ClassBuilder& exclusive(const char* first, const char* second) {
        info_.exclusiveFields.push_back({first, second});
        return *this;
    }

private:
    // A handler a final class declares is the one a virtual call would reach.
    static constexpr bool kCallsOwnFunctions = std::is_final_v<T>;

    template <auto Fn, class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    void addDirect(const char* name, R (C::*)(A...)) {
#ifdef THICKET_OWN_FUNCTION_OF_MEMBER
        if constexpr (kCallsOwnFunctions && std::is_same_v<C, T>) {
            addOperation<R, A...>(name, [](Component& c, A... args) -> R {
                return callOwnFunction<Fn, R, T, A...>(&static_cast<T&>(c), std::forward<A>(args)...);
            });
            return;
        }
#endif
        addOperation<R, A...>(name, [](Component& c, A... args) -> R { return (static_cast<T&>(c).*Fn)(std::forward<A>(args)...); });
    }
    template <auto Fn, class C, class R, class... A>
        requires std::is_base_of_v<C, T>
    void addDirect(const char* name, R (C::*)(A...) const) {
#ifdef THICKET_OWN_FUNCTION_OF_MEMBER
        if constexpr (kCallsOwnFunctions && std::is_same_v<C, T>) {
            addOperation<R, A...>(name, [](Component& c, A... args) -> R {
                return callOwnFunction<Fn, R, const T, A...>(&static_cast<const T&>(c), std::forward<A>(args)...);
            });
            return;
        }
#endif
        addOperation<R, A...>(name, [](Component& c, A... args) -> R { return (static_cast<const T&>(c).*Fn)(std::forward<A>(args)...); });
    }

    template <class R, class... A, class Fn>
    void addOperation(const char* name, Fn fn) {
        Operation o;
        o.name = name;
        (o.params.push_back(Codec<A>::type()), ...);
        o.returnsSequence = std::is_same_v<R, Sequence>;
        o.call = [fn, params = o.params](Component& c, const ValueList& args, std::string& e) {
            if (args.size() != sizeof...(A)) {
                e = "expected " + std::to_string(sizeof...(A)) + " arguments, got " + std::to_string(args.size());
                return false;
            }
            return callWith<R, A...>(fn, c, args, params, e, std::index_sequence_for<A...>{});
        };
        if constexpr (sizeof...(A) == 0) {
            o.receive = [fn](Component& c, const MessageArg&) { run<R>(fn, c); };
            keepTarget<R>(o, fn);
            if constexpr (std::is_same_v<R, Sequence>) o.makeSequence = [fn](Component& c) { return fn(c); };
        } else if constexpr (sizeof...(A) == 1) {
            using P = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            if constexpr (std::is_same_v<P, int> || std::is_same_v<P, float>) {
                o.receive = [fn](Component& c, const MessageArg& a) { run<R>(fn, c, argumentAs<P>(a)); };
                keepTarget<R, P>(o, fn);
            }
        }
        info_.operations.push_back(std::move(o));
    }

    template <class P>
    static P argumentAs(const MessageArg& a) {
        if constexpr (std::is_same_v<P, int>)
            return a.asWhole();
        else
            return a.asFloat();
    }

    // Copies a small, plainly copyable callable into the operation, with the
    // plain function that delivers a message to a run of components through it.
    template <class R, class... P, class Fn>
    static void keepTarget(Operation& o, const Fn& fn) {
        if constexpr (std::is_trivially_copyable_v<Fn> && sizeof(Fn) <= sizeof(o.target) &&
                      alignof(Fn) <= alignof(void*)) {
            ::new (static_cast<void*>(o.target)) Fn(fn);
            o.deliverRun = [](const void* target, const Operation::ComponentList& list, std::size_t i, std::size_t end,
                              const MessageArg& a) {
                return runThrough<R>(*std::launder(static_cast<const Fn*>(target)), list, i, end, argumentAs<P>(a)...);
            };
        }
    }

    // The list only grows during a send (removals wait for the frame's end),
    // but a handler that adds a component may move it: each component is
    // read from it afresh after the handler before ran.
    template <class R, class Fn, class... V>
    static std::size_t runThrough(const Fn& fn, const Operation::ComponentList& list, std::size_t i, std::size_t end,
                                  const V... values) {
        Component* c = list[i].get();
        const ClassInfo* kind = &c->classInfo();
        do {
            run<R>(fn, *c, values...);
            if (++i == end) break;
            c = list[i].get();
        } while (&c->classInfo() == kind);
        return i;
    }

    template <class R, class... A, class Fn, std::size_t... I>
    static bool callWith(const Fn& fn, Component& c, const ValueList& args, const std::vector<FieldType>& params,
                         std::string& e, std::index_sequence<I...>) {
        std::tuple<std::remove_cvref_t<A>...> converted;
        bool ok = true;
        auto convert = [&](auto index) {
            constexpr std::size_t i = decltype(index)::value;
            using P = std::tuple_element_t<i, std::tuple<A...>>;
            if (ok && !Codec<P>::read(args[i], std::get<i>(converted), e, params[i])) {
                e = "argument " + std::to_string(i) + ": " + e;
                ok = false;
            }
        };
        (convert(std::integral_constant<std::size_t, I>{}), ...);
        (void)convert;
        if (!ok) return false;
        run<R>(fn, c, std::get<I>(converted)...);
        return true;
    }

    // Runs an operation; one that returns a sequence starts it.
    template <class R, class Fn, class... Args>
    static void run(const Fn& fn, Component& c, Args&&... args) {
        if constexpr (std::is_same_v<R, Sequence>)
            c.startSequence(fn(c, std::forward<Args>(args)...));
        else if constexpr (std::is_void_v<R>)
            fn(c, std::forward<Args>(args)...);
        else
            (void)fn(c, std::forward<Args>(args)...);
    }

    ClassInfo& info_;
};

template <class T>
bool registerComponent(const char* name) {
    ClassInfo& info = Registry::instance().add(name, std::type_index(typeid(T)));
    info.create = [] { return std::make_unique<T>(); };
    info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    // A handler not overridden anywhere names Component's own member.
    info.answersContactStay = !std::is_same_v<decltype(&T::onContactStay), void (Component::*)(const Contact&)>;
    info.answersTriggerStay = !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>;
    using Tick = void (Component::*)();
    info.physicsTicks = !std::is_same_v<decltype(&T::onPhysicsTick), Tick>;
    info.frameTicks = !std::is_same_v<decltype(&T::onFrameTick), Tick>;
    info.lateTicks = !std::is_same_v<decltype(&T::onLateTick), Tick>;
    info.guiTicks = !std::is_same_v<decltype(&T::onGui), Tick>;
    ClassBuilder<T> builder(info);
    T::describe(builder);
    info.index();
    return true;
}

#define THICKET_CONCAT_INNER(a, b) a##b
#define THICKET_CONCAT(a, b) THICKET_CONCAT_INNER(a, b)
#define REGISTER_COMPONENT(Type)                                                                       \
    [[maybe_unused]] static const bool THICKET_CONCAT(registered_, Type) = registerComponent<Type>(#Type); \
    THICKET_END_OF_TABLE
// A second class name served by the same implementation.
#define REGISTER_COMPONENT_AS(Type, Name)                                                                           \
    [[maybe_unused]] static const bool THICKET_CONCAT(registered_alias_, __LINE__) = registerComponent<Type>(Name); \
    THICKET_END_OF_TABLE

#ifdef THICKET_OWN_FUNCTION_OF_MEMBER
// GCC reports the conversion in callOwnFunction as a pedantic one, at the
// `op<&T::X>` line of the class table (where the constant comes from), and a
// pragma counts only around that line: pedantic warnings are off from here
// to the file's first REGISTER_COMPONENT, which puts them back. A final
// class's table goes above that first registration.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#define THICKET_END_OF_TABLE _Pragma("GCC diagnostic pop") static_assert(true)
#else
#define THICKET_END_OF_TABLE static_assert(true)
#endif
