/*
 * Maps the 56 skin slots to skin files through a fixed table. A compile-time check makes sure each
 * slot names an existing file and no file goes unused.
 */
#include "appearance/skin_slot_table.h"

namespace appearance {
namespace {

constexpr unsigned char kSkinFileOfSlot[kSkinSlotCount] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 37,
    40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55,
};

// Every slot names a skin file the program carries, and every file has a slot.
constexpr bool SlotsMatchTheSkinFiles() {
  // Indexed by file number, so entry 0 stays unused.
  bool used[kSkinFileCount + 1] = {};
  for (const unsigned char file : kSkinFileOfSlot) {
    if (file < 1 || file > kSkinFileCount) return false;
    used[file] = true;
  }
  for (int file = 1; file <= kSkinFileCount; ++file) {
    if (!used[file]) return false;
  }
  return true;
}
static_assert(SlotsMatchTheSkinFiles(), "the slot table and the skin files disagree");

}  // namespace

int SkinSlotTable(int slot) {
  if (slot < 1 || slot > kSkinSlotCount) return 0;
  // Slots count from 1, so slot 41 reads index 40, which holds file 40.
  return kSkinFileOfSlot[slot - 1];
}

}  // namespace appearance
