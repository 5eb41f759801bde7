#pragma once
// The data module: the process-wide shared state lives in the modules that
// own it (options, game state, recording, history, ...). Every piece of it
// registers itself here where it is defined, so that ResetSharedState() puts
// all of it back to its process-start value and cannot miss one:
//
//   uint8_t GameOver = 0;
//   QV_SHARED(GameOver);                  // restored to its initial value
//   QV_ZEROED TReplayEvent ReplayEventBuffer[N];
//   QV_SHARED_ZERO(ReplayEventBuffer);    // a large store, zeroed lazily (base/ZeroFill.h)
//   QV_SHARED_RESET(ResetDebugProtocol);  // state that needs a function
//   QV_SHARED_PART_OF(ResetDebugProtocol, g_protocol);  // ... and what it resets
//
// Seams (TSeam in base/Seams.h) register themselves.

#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace qv {

// Puts every seam and every shared variable back to its process-start value.
// Seams are emptied first, so that no later reset calls a removed window.
void ResetSharedState();

// One registered piece of shared state.
struct TSharedEntry {
  // Part: a variable that a Function entry resets (named so that the
  // variable is known by its address; the reset itself does nothing for it).
  enum class TKind { Seam, Variable, Function, Part };
  TSharedEntry(TKind k, const char* n, const void* a = nullptr, size_t s = 0)
      : kind(k), name(n), address(a), size(s) {}
  TKind kind;
  const char* name;
  const void* address = nullptr;  // the variable or seam (none for a function)
  size_t size = 0;
  std::function<void()> reset;
  // Puts a value other than the start value in (tests); empty when the
  // variable's type has no generic one (the test dirties it by name).
  std::function<void()> dirty;
  // Whether the value equals the start value; empty for functions and for
  // types that cannot be compared.
  std::function<bool()> atStart;
};

// Adds an entry; returns true so that it can initialise a static.
bool RegisterShared(TSharedEntry entry);
// Adds a function that resets state a plain value cannot describe.
// `address` and `size` name the variable it resets, when it resets one.
bool RegisterResetFunction(const char* name, void (*reset)(), const void* address = nullptr, size_t size = 0);
// Names a further variable that the registered function `reset` puts back.
bool RegisterResetPart(const char* name, void (*reset)(), const void* address, size_t size);
// Every entry registered so far, in registration order.
const std::vector<TSharedEntry>& SharedEntries();

namespace shared_detail {

// Whether Dirty can change a value of type T.
template <class T>
constexpr bool CanDirty() {
  if constexpr (std::is_trivially_copyable_v<T> || requires(T v) { v += "~dirty"; })
    return true;
  else if constexpr (requires(T v) { v.emplace_back(); })
    return true;
  else if constexpr (std::is_array_v<T>)
    return CanDirty<std::remove_extent_t<T>>();
  else if constexpr (requires(T v) { *v.begin(); })
    return CanDirty<std::remove_cvref_t<decltype(*std::declval<T&>().begin())>>();
  else
    return false;
}

// Puts a value other than the current one in (T: CanDirty).
template <class T>
void Dirty(T& v) {
  if constexpr (!std::is_trivially_copyable_v<T> && requires { v += "~dirty"; }) {
    v += "~dirty";  // texts and paths
  } else if constexpr (requires { v.emplace_back(); }) {
    v.emplace_back();
  } else if constexpr (std::is_trivially_copyable_v<T>) {
    auto* bytes = reinterpret_cast<unsigned char*>(&v);
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bytes[i] ^ 0xA5);
  } else {
    for (auto& e : v) Dirty(e);
  }
}

// Whether Equal can compare two values of type T.
template <class T>
constexpr bool CanCompare() {
  if constexpr (std::is_trivially_copyable_v<T>)
    return true;
  else if constexpr (std::is_array_v<T>)
    return CanCompare<std::remove_extent_t<T>>();
  else
    return requires(const T& a) {
      a == a;
    };
}

template <class T>
bool Equal(const T& a, const T& b) {
  if constexpr (std::is_trivially_copyable_v<T>)
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  else if constexpr (std::is_array_v<T>) {
    for (size_t i = 0; i < std::extent_v<T>; ++i)
      if (!Equal(a[i], b[i])) return false;
    return true;
  } else
    return a == b;
}

template <class T>
void Assign(T& to, const T& from) {
  if constexpr (std::is_trivially_copyable_v<T>)
    std::memcpy(static_cast<void*>(&to), &from, sizeof(T));
  else if constexpr (std::is_array_v<T>) {
    for (size_t i = 0; i < std::extent_v<T>; ++i) Assign(to[i], from[i]);
  } else
    to = from;
}

// Holds a copy of a value of any type, arrays included.
template <class T>
struct TCopy {
  explicit TCopy(const T& v) { Assign(value, v); }
  T value{};
};

template <class T>
bool RegisterVariable(T& var, const char* name) {
  // The variable is initialised before this runs (same translation unit,
  // defined earlier), so the copy is its process-start value.
  auto start = std::make_shared<TCopy<T>>(var);
  TSharedEntry e{TSharedEntry::TKind::Variable, name, &var, sizeof(T)};
  e.reset = [&var, start] { Assign(var, start->value); };
  if constexpr (CanDirty<T>()) e.dirty = [&var] { Dirty(var); };
  if constexpr (CanCompare<T>()) e.atStart = [&var, start] { return Equal(var, start->value); };
  return RegisterShared(std::move(e));
}

// A large store whose start value is all zero bytes, and the function that
// zeroes it (QV_SHARED_ZERO in base/ZeroFill.h).
bool RegisterZeroed(void* data, size_t size, const char* name, void (*reset)());

}  // namespace shared_detail

#define QV_SHARED_CAT2(a, b) a##b
#define QV_SHARED_CAT(a, b) QV_SHARED_CAT2(a, b)

// Registers a shared variable defined just above in the same file.
#define QV_SHARED(var)                                                    \
  [[maybe_unused]] static const bool QV_SHARED_CAT(qvShared_, __LINE__) = \
      ::qv::shared_detail::RegisterVariable(var, #var)

// Registers a function that resets state a plain value cannot describe.
#define QV_SHARED_RESET(fn) \
  [[maybe_unused]] static const bool QV_SHARED_CAT(qvShared_, __LINE__) = ::qv::RegisterResetFunction(#fn, fn)
// ... that resets the variable `var`, defined just above in the same file.
#define QV_SHARED_RESET_OF(fn, var)                                       \
  [[maybe_unused]] static const bool QV_SHARED_CAT(qvShared_, __LINE__) = \
      ::qv::RegisterResetFunction(#fn, fn, &(var), sizeof(var))
// Names one more variable that fn, registered with QV_SHARED_RESET(_OF), puts
// back; `var` may be a function's own static, reached through its accessor.
#define QV_SHARED_PART_OF(fn, var)                                        \
  [[maybe_unused]] static const bool QV_SHARED_CAT(qvShared_, __LINE__) = \
      ::qv::RegisterResetPart(#var, fn, &(var), sizeof(var))

}  // namespace qv
