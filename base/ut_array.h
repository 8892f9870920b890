#pragma once
// The system's growable array. A zero-filled Array is a valid empty array.
// Elements move by byte copies (realloc), so T must be trivially relocatable;
// an Array never frees what its elements own: their owner does that.
#include <string.h>

#include <initializer_list>

#include "base/ut_memory.h"
#include "base/ut_types.h"

template <typename T>
struct Array {
  T* data;
  i32 size;
  i32 capacity;

  T& operator[](i32 i) { return data[i]; }
  const T& operator[](i32 i) const { return data[i]; }
  T* begin() { return data; }
  T* end() { return data + size; }
  const T* begin() const { return data; }
  const T* end() const { return data + size; }

  // Reallocates the block to exactly n elements; false (nothing changed) when
  // the heap refuses.
  bool SetCapacity(i32 n) {
    T* block = (T*)utRealloc(data, (size_t)n * sizeof(T));
    if (!block && n > 0) return false;
    data = n > 0 ? block : nullptr;
    capacity = n;
    return true;
  }

  // Raises the capacity to at least n, to exactly n when it grows.
  bool Reserve(i32 n) { return capacity >= n || SetCapacity(n); }

  // Appends one element. Growth: 0 -> 8, then by half of the capacity, and
  // always at least to the size needed.
  bool Push(const T& element) {
    if (size == capacity) {
      i32 grown = capacity == 0 ? 8 : capacity + capacity / 2;
      if (grown < size + 1) grown = size + 1;
      // The element may live inside this array: copy it before moving the block.
      T copy = element;
      if (!SetCapacity(grown)) return false;
      data[size++] = copy;
      return true;
    }
    data[size++] = element;
    return true;
  }

  // Makes the size n; new elements are zero-filled. Never lowers the capacity.
  bool Resize(i32 n) {
    if (n < 0) n = 0;
    if (capacity < n && !SetCapacity(n)) return false;
    if (size < n) memset((void*)(data + size), 0, (size_t)(n - size) * sizeof(T));
    size = n;
    return true;
  }

  // Makes the array hold exactly these elements, in order.
  bool InitializerList(std::initializer_list<T> list) {
    i32 n = (i32)list.size();
    if (!Reserve(n)) return false;
    i32 i = 0;
    for (const T& element : list) data[i++] = element;
    size = n;
    return true;
  }

  // Forgets the elements, keeping the block.
  void Clear() { size = 0; }

  // Frees the block; the array is empty and zero-filled again.
  void Free() {
    utFree(data);
    data = nullptr;
    size = 0;
    capacity = 0;
  }
};
