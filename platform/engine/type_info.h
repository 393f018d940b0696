#pragma once
// Field and method tables. Every component and record type describes itself once, in a static
// `describe` function; the same table loads scenes, validates them, dumps live state and lets
// timed calls and control bindings call methods by name.
//
//   class Spinner : public lr::Component {
//    public:
//     LR_COMPONENT(Spinner)
//     float Speed = 90;
//     void Reverse();
//     static void describe(lr::TypeBuilder<Spinner>& t) {
//       t.field("Speed", &Spinner::Speed);
//       t.method("Reverse", &Spinner::Reverse);
//     }
//   };

#include <bit>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace lr {

class Component;
class GameObject;
class Routine;
class TypeInfo;
struct Binding;  // a control's call into a method table (binding.h)

enum class FieldKind {
  Bool,
  Int,
  Float,
  Double,
  String,
  Enum,
  Vec2,
  Vec3,
  Quat,
  Color,
  ObjectRef,     // Ref<GameObject>
  ComponentRef,  // Ref<SomeComponent>
  Array,         // std::vector<element>
  Record,        // nested plain record with its own field table
  Binding,       // lr::Binding: target object, method name, optional argument
};

struct EnumDesc {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* nameOf(int value) const;
  const int* valueOf(std::string_view name) const;
};

struct RecordDesc;

struct TypeDesc {
  FieldKind kind;
  const EnumDesc* enumDesc = nullptr;  // Enum
  int (*enumGet)(const void*) = nullptr;
  void (*enumSet)(void*, int) = nullptr;
  const TypeDesc* element = nullptr;  // Array
  size_t (*arraySize)(const void*) = nullptr;
  void (*arrayResize)(void*, size_t) = nullptr;
  void* (*arrayAt)(void*, size_t) = nullptr;
  const RecordDesc* record = nullptr;  // Record
  // ComponentRef: the referenced type, and how to store / read a component in the field.
  const TypeInfo* (*componentType)() = nullptr;
  bool (*setComponent)(void* field, Component* c) = nullptr;  // false if c is the wrong type
  Component* (*getComponent)(const void* field) = nullptr;
};

struct FieldDesc {
  std::string name;
  const TypeDesc* type = nullptr;
  // owner points at the exact described type; callers use at(), which skips this when it can
  std::function<void*(void* owner)> access;
  bool runtime = false;  // run-time state: dumped, never loaded
  // Byte offset of a plain member in its owner, else kNoOffset (inherited fields, or a
  // compiler whose member pointers are not offsets). Scene loading reaches every field of
  // every component, and an indirect call for each costs more than the rest of the work.
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);
  size_t offset = kNoOffset;
  // The field inside `owner` (the exact described type): the offset when known, else access.
  void* at(void* owner) const {
    return offset != kNoOffset ? static_cast<char*>(owner) + offset : access(owner);
  }
};

struct RecordDesc {
  std::string name;
  std::vector<FieldDesc> fields;
  const FieldDesc* find(std::string_view fieldName) const;
};

// ---- describing enums: provide `const lr::EnumDesc& describeEnum(MyEnum*)` next to the enum.
template <class T>
concept DescribedEnum = std::is_enum_v<T> && requires(T* p) {
  { describeEnum(p) } -> std::same_as<const EnumDesc&>;
};

template <class T>
concept DescribedRecord = requires {
  &T::describeRecord;
};

template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;

template <class T>
const TypeDesc* typeDescOf();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {
  using Element = E;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
// The byte offset a data member pointer stands for: under the Itanium C++ ABI (g++, clang) a
// data member pointer is exactly that offset. Elsewhere none, and the field uses `access`.
template <class T, class M>
size_t memberOffset(M T::*member) {
#if defined(__GXX_ABI_VERSION)
  static_assert(sizeof(member) == sizeof(std::ptrdiff_t));
  return static_cast<size_t>(std::bit_cast<std::ptrdiff_t>(member));
#else
  (void)member;
  return FieldDesc::kNoOffset;
#endif
}
}  // namespace detail

template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(RecordDesc& desc) : desc_(desc) {}

  template <class M>
  RecordBuilder& field(std::string name, M T::*member) {
    desc_.fields.push_back(
        FieldDesc{std::move(name), typeDescOf<M>(),
                  [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); },
                  false, detail::memberOffset(member)});
    return *this;
  }
  // Run-time state: visible to dumps and the automation driver, never read from scene files.
  template <class M>
  RecordBuilder& state(std::string name, M T::*member) {
    field(std::move(name), member);
    desc_.fields.back().runtime = true;
    return *this;
  }
  // Fields of a base type, reachable through this type.
  template <class Base>
  requires std::is_base_of_v<Base, T>
  void inheritFields(const RecordDesc& base) {
    for (const FieldDesc& f : base.fields) {
      FieldDesc copy = f;
      copy.access = [inner = f.access](void* owner) -> void* {
        return inner(static_cast<Base*>(static_cast<T*>(owner)));
      };
      copy.offset = FieldDesc::kNoOffset;  // where Base sits in T is only known with an object
      desc_.fields.push_back(std::move(copy));
    }
  }

 protected:
  RecordDesc& desc_;
};

// ---- methods callable by name ----------------------------------------------------------------

enum class ArgKind { None, Int, Float, String, Object };

using MethodArg = std::variant<std::monostate, int, float, std::string, Ref<GameObject>>;

struct MethodInfo {
  std::string name;
  // The parameters in order; empty for a method without any. Bindings and timed calls reach
  // only methods of at most one parameter; the automation driver passes a whole list.
  std::vector<ArgKind> params;
  // Calls the method on `self` (which must be of the described type) with one value per
  // parameter (a missing or mismatched value becomes the parameter's zero). A method that
  // returns a routine starts it on `self`.
  std::function<void(Component& self, std::span<const MethodArg> args)> invoke;

  // The kind of the only parameter; None when there is none (or several: see params).
  ArgKind arg() const { return params.size() == 1 ? params[0] : ArgKind::None; }
  // For methods of at most one parameter: `arg` is its value (std::monostate for none).
  void call(Component& self, const MethodArg& arg) const {
    invoke(self, std::span<const MethodArg>(&arg, 1));
  }
};

// Starts a routine on its component; defined with the routine machinery.
void startRoutineOn(Component& self, Routine&& routine);

class TypeInfo {
 public:
  const std::string& name() const { return record_.name; }
  const RecordDesc& fields() const { return record_; }
  const std::vector<MethodInfo>& methods() const { return methods_; }
  const MethodInfo* findMethod(std::string_view methodName) const;
  // Adds a component of this type to an object (used by scene loading and the registry).
  Component& addTo(GameObject& object) const { return create_(object); }
  // False for abstract types, which addTo cannot create.
  bool canCreate() const { return create_ != nullptr; }
  // Pointer to the full object for field access.
  void* self(Component& c) const { return self_(c); }
  // Whether `c` is this type or derived from it.
  bool isInstance(const Component& c) const;

 private:
  template <class T>
  friend class TypeBuilder;
  RecordDesc record_;
  std::vector<MethodInfo> methods_;
  Component& (*create_)(GameObject&) = nullptr;
  void* (*self_)(Component&) = nullptr;
  bool (*isInstance_)(const Component&) = nullptr;
};

template <class T>
class TypeBuilder : public RecordBuilder<T> {
 public:
  explicit TypeBuilder(TypeInfo& info) : RecordBuilder<T>(info.record_), info_(info) {}

  // A method of any number of parameters, each an int (or enum), a float, a string or an
  // object (GameObject*, const GameObject* or Ref<GameObject>).
  template <class R, class... A>
  TypeBuilder& method(std::string name, R (T::*fn)(A...)) {
    add(std::move(name), {argKindOf<std::remove_cvref_t<A>>()...},
        [fn](Component& self, std::span<const MethodArg> args) {
          callWith(self, fn, args, std::index_sequence_for<A...>{});
        });
    return *this;
  }
  // Methods (and fields) of a base component type.
  template <class Base>
  requires std::is_base_of_v<Base, T> TypeBuilder& inherit() {
    const TypeInfo& base = Base::staticType();
    this->template inheritFields<Base>(base.fields());
    for (const MethodInfo& m : base.methods()) info_.methods_.push_back(m);
    return *this;
  }

 private:
  template <class Arg>
  static constexpr ArgKind argKindOf() {
    if constexpr (std::is_same_v<Arg, int> || std::is_enum_v<Arg>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<Arg, float>)
      return ArgKind::Float;
    else if constexpr (std::is_same_v<Arg, std::string>)
      return ArgKind::String;
    else if constexpr (std::is_same_v<Arg, GameObject*> || std::is_same_v<Arg, const GameObject*> ||
                       std::is_same_v<Arg, Ref<GameObject>>)
      return ArgKind::Object;
    else
      static_assert(sizeof(Arg) == 0, "bindable methods take int, float, string or object");
  }
  template <class Arg>
  static Arg convertArg(const MethodArg& arg) {
    if constexpr (std::is_same_v<Arg, int> || std::is_enum_v<Arg>) {
      if (auto* i = std::get_if<int>(&arg)) return static_cast<Arg>(*i);
      if (auto* f = std::get_if<float>(&arg)) return static_cast<Arg>(static_cast<int>(*f));
      return Arg{};
    } else if constexpr (std::is_same_v<Arg, float>) {
      if (auto* f = std::get_if<float>(&arg)) return *f;
      if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
      return 0.0f;
    } else if constexpr (std::is_same_v<Arg, std::string>) {
      if (auto* s = std::get_if<std::string>(&arg)) return *s;
      return {};
    } else if constexpr (std::is_same_v<Arg, GameObject*> ||
                         std::is_same_v<Arg, const GameObject*>) {
      if (auto* r = std::get_if<Ref<GameObject>>(&arg)) return r->get();
      return nullptr;
    } else {
      if (auto* r = std::get_if<Ref<GameObject>>(&arg)) return *r;
      return {};
    }
  }
  template <class R, class... A, size_t... I>
  static void callWith(Component& self, R (T::*fn)(A...), std::span<const MethodArg> args,
                       std::index_sequence<I...>) {
    static const MethodArg kNone{};
    [[maybe_unused]] auto at = [&](size_t i) -> const MethodArg& {
      return i < args.size() ? args[i] : kNone;
    };
    if constexpr (std::is_same_v<R, Routine>) {
      startRoutineOn(self,
                     (static_cast<T&>(self).*fn)(convertArg<std::remove_cvref_t<A>>(at(I))...));
    } else {
      (static_cast<T&>(self).*fn)(convertArg<std::remove_cvref_t<A>>(at(I))...);
    }
  }
  void add(std::string name, std::vector<ArgKind> params,
           std::function<void(Component&, std::span<const MethodArg>)> invoke) {
    info_.methods_.push_back(MethodInfo{std::move(name), std::move(params), std::move(invoke)});
  }
  TypeInfo& info_;

 public:
  static void initInfo(TypeInfo& info, std::string name);
};

// ---- type descriptors for field types -------------------------------------------------------

template <class T>
const TypeDesc* typeDescOf() {
  using detail::IsRef;
  using detail::IsVector;
  static const TypeDesc desc = [] {
    TypeDesc d{FieldKind::Int};
    if constexpr (std::is_same_v<T, bool>)
      d.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<T, int>)
      d.kind = FieldKind::Int;
    else if constexpr (std::is_same_v<T, float>)
      d.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<T, double>)
      d.kind = FieldKind::Double;
    else if constexpr (std::is_same_v<T, std::string>)
      d.kind = FieldKind::String;
    else if constexpr (std::is_same_v<T, Vec2>)
      d.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
      d.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<T, Quat>)
      d.kind = FieldKind::Quat;
    else if constexpr (std::is_same_v<T, Color>)
      d.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<T, Binding>)
      d.kind = FieldKind::Binding;
    else if constexpr (DescribedEnum<T>) {
      d.kind = FieldKind::Enum;
      d.enumDesc = &describeEnum(static_cast<T*>(nullptr));
      d.enumGet = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
      d.enumSet = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
    } else if constexpr (IsVector<T>::value) {
      using E = typename IsVector<T>::Element;
      d.kind = FieldKind::Array;
      d.element = typeDescOf<E>();
      d.arraySize = [](const void* p) { return static_cast<const T*>(p)->size(); };
      d.arrayResize = [](void* p, size_t n) { static_cast<T*>(p)->resize(n); };
      d.arrayAt = [](void* p, size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (IsRef<T>::value) {
      using Target = typename IsRef<T>::Target;
      if constexpr (std::is_same_v<Target, GameObject>) {
        d.kind = FieldKind::ObjectRef;
      } else {
        static_assert(ComponentType<Target>, "Ref fields point at objects or components");
        d.kind = FieldKind::ComponentRef;
        d.componentType = []() -> const TypeInfo* { return &Target::staticType(); };
        d.setComponent = [](void* p, Component* c) {
          auto* typed = c ? dynamic_cast<Target*>(c) : nullptr;
          if (c && !typed) return false;
          *static_cast<Ref<Target>*>(p) = Ref<Target>(typed);
          return true;
        };
        d.getComponent = [](const void* p) -> Component* {
          return static_cast<const Ref<Target>*>(p)->get();
        };
      }
    } else if constexpr (DescribedRecord<T>) {
      d.kind = FieldKind::Record;
      d.record = &T::describeRecord();
    } else {
      static_assert(sizeof(T) == 0, "field type has no descriptor");
    }
    return d;
  }();
  return &desc;
}

// Declares a plain record with a field table: put LR_RECORD(Type) in the struct and define
//   static void describe(lr::RecordBuilder<Type>& r) { r.field(...); }
#define LR_RECORD(Type)                             \
  static const ::lr::RecordDesc& describeRecord() { \
    static const ::lr::RecordDesc desc = [] {       \
      ::lr::RecordDesc d;                           \
      d.name = #Type;                               \
      ::lr::RecordBuilder<Type> builder(d);         \
      Type::describe(builder);                      \
      return d;                                     \
    }();                                            \
    return desc;                                    \
  }

// Declares a component type: put LR_COMPONENT(Type) in the class and define
//   static void describe(lr::TypeBuilder<Type>& t) { t.field(...); t.method(...); }
#define LR_COMPONENT(Type)                                             \
 public:                                                               \
  static const ::lr::TypeInfo& staticType() {                          \
    static const ::lr::TypeInfo info = [] {                            \
      ::lr::TypeInfo i;                                                \
      ::lr::TypeBuilder<Type>::initInfo(i, #Type);                     \
      ::lr::TypeBuilder<Type> builder(i);                              \
      Type::describe(builder);                                         \
      return i;                                                        \
    }();                                                               \
    return info;                                                       \
  }                                                                    \
  const ::lr::TypeInfo& type() const override { return staticType(); } \
                                                                       \
 private:                                                              \
  friend class ::lr::TypeBuilder<Type>;                                \
                                                                       \
 public:

}  // namespace lr
