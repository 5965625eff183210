// Growable array of fixed-size elements, copied in and out byte for byte. It backs the session
// table, the lexicon and block slots, memory-lexicon entries and other lists.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orth {

struct SlotTable {
    unsigned char* storage = nullptr;
    int32_t elementSize = 0;
    int32_t count = 0;
    int32_t capacity = 0;

    template <class T>
    T* at(int32_t index) const {
        return reinterpret_cast<T*>(storage + static_cast<size_t>(index) * static_cast<size_t>(elementSize));
    }
};

int16_t slotInit(SlotTable& table, int32_t elementSize, int32_t initialCapacity);
int16_t slotReserve(SlotTable& table, int32_t n);
int32_t slotAppend(SlotTable& table, const void* element);  // new index, or -12
int16_t slotInsert(SlotTable& table, int32_t index, const void* element);
void slotReplace(SlotTable& table, int32_t index, const void* element);
int16_t slotRemove(SlotTable& table, int32_t index);
void slotClear(SlotTable& table);
void slotFree(SlotTable& table);

}  // namespace orth
