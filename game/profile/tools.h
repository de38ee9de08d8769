#pragma once
// Random, time and rectangle helpers, and length-prefixed integer arrays.
//
// The random helpers keep no generator: every call seeds the C library's
// 48-bit generator afresh from the game's wall clock in milliseconds, so two
// calls within one millisecond draw the same numbers. The track, the arrows
// and the effects rely on nothing more.

class Tools {
 public:
  // The game's wall clock in milliseconds, cut to its low 32 bits as a signed int.
  static int getCurrentTime();
  // Fills out[0..count) with values in [low, high) (for 0 <= low < high), truncated toward zero.
  static void getRandomArray(int low, int high, int* out, int count);
  // One value in [low, high], both ends included (for 0 <= low <= high).
  static int getRandomWithTime(int low, int high);
  // Reorders a DArray-style array in place and returns it. Repeated values all
  // leave the draw at once, and the places they free come out as zeros.
  static int* getRandomArrayInArray(int* values, int count);
  // [x1, x2] x [y1, y2] against [x3, x4] x [y3, y4]; touching edges count.
  static bool isRectIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
};

// One heap block: a 32-bit element count, then the elements, handled by a
// pointer to the first element.
class DArray {
 public:
  // A zero-filled array of count elements, or null when count <= 0.
  static void* array_new(int elementSize, int count);
  // The stored count; 0 for null.
  static int getLenght(const void* array);
  // Writes the count word of a block made by array_new; nothing for null.
  static void setLenght(void* array, int count);
  // Releases the whole block; nothing for null.
  static void freeArray(void* array);
};
