/*
 * Hands out and takes back the table slots behind object ids. A released slot moves to a new
 * generation before it joins the free list, and the slot freed last is reused first: after {5, 1}
 * is released, the next object gets {5, 2} and the old id no longer resolves.
 */
#include "engine/core/Ref.h"

#include <cstdio>
#include <cstdlib>

namespace eng::detail {

namespace {
std::vector<std::uint32_t>& freeList() {
    static std::vector<std::uint32_t> list;
    return list;
}
}  // namespace

ObjectId acquireSlot(Object* object) {
    auto& table = slots();
    auto& free = freeList();
    std::uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.size());
        table.push_back({});
    }
    table[index].object = object;
    return {index, table[index].generation};
}

void emptyRefDereferenced(const char* what) {
    std::fprintf(stderr,
                 "Ref: operator%s on an empty reference (its target was destroyed or never set); "
                 "test the Ref before using it\n",
                 what);
    std::abort();
}

void releaseSlot(ObjectId id) {
    auto& table = slots();
    if (id.index == 0 || id.index >= table.size()) return;
    Slot& slot = table[id.index];
    // A repeated release stops here, so a slot cannot enter the free list twice.
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    // A new generation makes every outstanding id of this slot stale.
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;
    freeList().push_back(id.index);
}

}  // namespace eng::detail
