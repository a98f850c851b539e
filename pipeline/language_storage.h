// Fixed-size, zero-initialised byte blocks inside the engine context in which a language module
// keeps the state of its stages, read and written through a typed view.
#pragma once

#include <cstddef>
#include <type_traits>

namespace vlmr {

template <std::size_t Size>
struct LanguageStorage {
  alignas(16) unsigned char bytes[Size]{};

  template <typename T>
  T& As() {
    static_assert(std::is_trivially_copyable_v<T>, "language state must be trivially copyable");
    static_assert(sizeof(T) <= Size, "language state does not fit its storage block");
    static_assert(alignof(T) <= 16, "language state needs more alignment than the storage has");
    return *reinterpret_cast<T*>(bytes);
  }
  template <typename T>
  const T& As() const {
    static_assert(std::is_trivially_copyable_v<T>, "language state must be trivially copyable");
    static_assert(sizeof(T) <= Size, "language state does not fit its storage block");
    static_assert(alignof(T) <= 16, "language state needs more alignment than the storage has");
    return *reinterpret_cast<const T*>(bytes);
  }
};

inline constexpr std::size_t TEXT_RULE_STORAGE_SIZE = 1024;
inline constexpr std::size_t WORD_STAGE_STORAGE_SIZE = 4096;
inline constexpr std::size_t PROSODY_STORAGE_SIZE = 8192;
inline constexpr std::size_t BACK_END_STORAGE_SIZE = 16384;

}  // namespace vlmr
