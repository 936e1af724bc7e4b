// GrowableArray: a contiguous array of plain values that grows as values are appended,
// for the index's large columns. It grows through realloc, which the C library serves for
// large blocks by remapping pages rather than copying them, so a column costs the memory
// of its values and nothing for the room it has not touched. A failed growth is a value
// (false), never an exception: the caller reports it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/large_pages.h"

namespace quillonet {

template <typename T>
class GrowableArray {
  static_assert(std::is_trivially_copyable_v<T>, "a column holds plain values");

 public:
  GrowableArray() = default;
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  GrowableArray(GrowableArray&& other) noexcept { swap(other); }
  GrowableArray& operator=(GrowableArray&& other) noexcept {
    GrowableArray(std::move(other)).swap(*this);
    return *this;
  }
  ~GrowableArray() { std::free(m_data); }

  void swap(GrowableArray& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_capacity, other.m_capacity);
  }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }

  // Room for at least `count` values without a further growth; false when the memory
  // is not there (the array is then as it was).
  bool reserve(std::size_t count) {
    if (count <= m_capacity) return true;
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) return false;
    void* grown = std::realloc(m_data, count * sizeof(T));
    if (grown == nullptr) return false;
    m_data = static_cast<T*>(grown);
    m_capacity = count;
    if (count * sizeof(T) >= kLargeBytes) platform::adviseLargePages(m_data, count * sizeof(T));
    return true;
  }
  bool push(const T& value) {
    if (m_size == m_capacity && !reserve(nextCapacity(m_size + 1))) [[unlikely]]
      return false;
    m_data[m_size++] = value;
    return true;
  }
  // `count` more values copied from `values`; false (nothing appended) without memory.
  bool append(const T* values, std::size_t count) {
    if (m_size + count > m_capacity && !reserve(nextCapacity(m_size + count))) return false;
    if (count > 0) std::memcpy(m_data + m_size, values, count * sizeof(T));
    m_size += count;
    return true;
  }
  // The size becomes `count`; new values are zero. False (unchanged) without memory.
  bool resize(std::size_t count) {
    if (!reserve(count)) return false;
    if (count > m_size)
      std::memset(static_cast<void*>(m_data + m_size), 0, (count - m_size) * sizeof(T));
    m_size = count;
    return true;
  }
  // The size becomes `count`; new values are left as the memory was, for a caller that
  // writes every one of them. False (unchanged) without memory.
  bool resizeForOverwrite(std::size_t count) {
    if (!reserve(count)) return false;
    m_size = count;
    return true;
  }
  void shrinkTo(std::size_t count) {
    if (count < m_size) m_size = count;
  }
  // Gives the memory back.
  void clear() { GrowableArray().swap(*this); }

 private:
  // Doubles while small, then grows by half: large columns stay within half again of
  // what they hold, and remapping keeps each growth cheap.
  std::size_t nextCapacity(std::size_t needed) const {
    std::size_t grown =
        m_capacity < (std::size_t{1} << 20) ? m_capacity * 2 : m_capacity + m_capacity / 2;
    if (grown < 16) grown = 16;
    return grown < needed ? needed : grown;
  }

  // A column this large is a hint for large pages.
  static constexpr std::size_t kLargeBytes = std::size_t{8} << 20;

  T* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

}  // namespace quillonet
