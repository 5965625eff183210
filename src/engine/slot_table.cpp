/*
 * Elements of one size lie side by side in a single allocation and are moved by byte copies, so no
 * constructor or destructor runs for them. Append and insert go through slotReserve, which may
 * replace the storage, so a pointer from at() must be fetched again after either. A table needs
 * slotInit first, because every offset is computed from elementSize.
 */
#include "engine/slot_table.h"

#include <cstring>

#include "engine/alloc.h"
#include "engine/log.h"
#include "orth.h"

namespace orth {

int16_t slotInit(SlotTable& table, int32_t elementSize, int32_t initialCapacity) {
    table = SlotTable{};
    table.elementSize = elementSize;
    return slotReserve(table, initialCapacity);
}

// Asking for 7 with a capacity of 6 gives 7 + 3 = 10. On failure the old storage, count and
// capacity are unchanged.
int16_t slotReserve(SlotTable& table, int32_t n) {
    if (table.capacity >= n) return 0;
    // Half again of the need, so that a growing table reallocates rarely.
    int64_t grown = static_cast<int64_t>(n) + n / 2;
    // Keeps the byte total within INT32_MAX; an element size of 0 is divided as 1.
    if (grown > INT32_MAX / (table.elementSize ? table.elementSize : 1)) {
        writeLog("out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    size_t bytes = static_cast<size_t>(grown) * static_cast<size_t>(table.elementSize);
    auto* storage = static_cast<unsigned char*>(allocate(bytes));
    if (!storage) {
        writeLog("out of memory");
        return ORTH_OUT_OF_MEMORY_ERR;
    }
    if (table.storage) {
        std::memcpy(storage, table.storage, static_cast<size_t>(table.count) * static_cast<size_t>(table.elementSize));
        release(table.storage);
    }
    table.storage = storage;
    table.capacity = static_cast<int32_t>(grown);
    return 0;
}

int32_t slotAppend(SlotTable& table, const void* element) {
    if (slotReserve(table, table.count + 1) != 0) return ORTH_OUT_OF_MEMORY_ERR;
    std::memcpy(table.at<unsigned char>(table.count), element, static_cast<size_t>(table.elementSize));
    return table.count++;
}

// index must be from 0 to count and is not checked; at count nothing moves and this is an append.
// element must lie outside the table, whose storage may be replaced before the copy.
int16_t slotInsert(SlotTable& table, int32_t index, const void* element) {
    if (slotReserve(table, table.count + 1) != 0) return ORTH_OUT_OF_MEMORY_ERR;
    std::memmove(table.at<unsigned char>(index + 1), table.at<unsigned char>(index),
                 static_cast<size_t>(table.count - index) * static_cast<size_t>(table.elementSize));
    std::memcpy(table.at<unsigned char>(index), element, static_cast<size_t>(table.elementSize));
    ++table.count;
    return 0;
}

void slotReplace(SlotTable& table, int32_t index, const void* element) {
    std::memcpy(table.at<unsigned char>(index), element, static_cast<size_t>(table.elementSize));
}

int16_t slotRemove(SlotTable& table, int32_t index) {
    if (index < 0 || index >= table.count) return ORTH_BUFFER_TOO_SMALL_ERR;
    std::memmove(table.at<unsigned char>(index), table.at<unsigned char>(index + 1),
                 static_cast<size_t>(table.count - index - 1) * static_cast<size_t>(table.elementSize));
    --table.count;
    return 0;
}

void slotClear(SlotTable& table) { table.count = 0; }

// elementSize stays, so the table can be filled again without slotInit.
void slotFree(SlotTable& table) {
    release(table.storage);
    table.storage = nullptr;
    table.count = 0;
    table.capacity = 0;
}

}  // namespace orth
