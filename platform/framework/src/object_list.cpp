/*
 * Implements a list of object pointers in which a POSITION is the address of an element, with a
 * side index that leads from that address back to the list iterator. Insertions and removals go
 * through Insert and Erase, which keep list and index in step. Methods that receive a POSITION
 * resolve it through FromPosition. The list deletes no object: removing an element only drops its
 * pointer.
 */
#include <iterator>

#include "fw_archive.h"
#include "fw_collections.h"

// A POSITION is the address of an element's node in the list; it stays valid
// until that element is removed, as the framework promises.
struct TsListPosition {};

CObList::CObList(int) {}

CObList::~CObList() = default;

POSITION CObList::ToPosition(Items::const_iterator it) const {
    // The end has no element to take an address of; it becomes nullptr, which is how a walk with
    // GetNext finishes.
    if (it == items_.end()) {
        return nullptr;
    }
    // This is the address of the slot in the list, not of the object, so an object added twice has
    // two distinct positions.
    return reinterpret_cast<POSITION>(const_cast<CObject**>(&*it));
}

CObList::Items::iterator CObList::FromPosition(POSITION position) const {
    // A position that is not in the index, nullptr included, gives the end iterator.
    auto it = index_.find(position);
    return it == index_.end() ? items_.end() : it->second;
}

CObList::Items::iterator CObList::Insert(Items::iterator before, CObject* object) {
    auto it = items_.insert(before, object);
    index_[ToPosition(it)] = it;
    return it;
}

void CObList::Erase(Items::iterator it) {
    // The index entry goes first because its key is the address of the element, which the next
    // step destroys.
    index_.erase(ToPosition(it));
    items_.erase(it);
}

POSITION CObList::AddHead(CObject* object) {
    return ToPosition(Insert(items_.begin(), object));
}

POSITION CObList::AddTail(CObject* object) {
    return ToPosition(Insert(items_.end(), object));
}

CObject* CObList::RemoveHead() {
    // The list must not be empty here; the pointer is copied out before its element is erased.
    CObject* object = items_.front();
    Erase(items_.begin());
    return object;
}

CObject* CObList::RemoveTail() {
    CObject* object = items_.back();
    Erase(std::prev(items_.end()));
    return object;
}

POSITION CObList::GetHeadPosition() const {
    return ToPosition(items_.begin());
}

POSITION CObList::GetTailPosition() const {
    return items_.empty() ? nullptr : ToPosition(std::prev(items_.end()));
}

CObject* CObList::GetNext(POSITION& position) const {
    auto it = FromPosition(position);
    CObject* object = *it;
    // The position already names the successor when the object is returned, so a caller that kept
    // the old position may remove that element and go on.
    position = ToPosition(std::next(it));
    return object;
}

CObject* CObList::GetPrev(POSITION& position) const {
    auto it = FromPosition(position);
    CObject* object = *it;
    // The first element has no predecessor, so the backward walk ends here with nullptr.
    position = it == items_.begin() ? nullptr : ToPosition(std::prev(it));
    return object;
}

CObject* CObList::GetAt(POSITION position) const {
    return *FromPosition(position);
}

void CObList::SetAt(POSITION position, CObject* object) {
    *FromPosition(position) = object;
}

void CObList::RemoveAt(POSITION position) {
    Erase(FromPosition(position));
}

POSITION CObList::InsertBefore(POSITION position, CObject* object) {
    // A null position inserts at the head; InsertAfter treats it as the tail.
    auto it = position ? FromPosition(position) : items_.begin();
    return ToPosition(Insert(it, object));
}

POSITION CObList::InsertAfter(POSITION position, CObject* object) {
    auto it = position ? std::next(FromPosition(position)) : items_.end();
    return ToPosition(Insert(it, object));
}

POSITION CObList::FindIndex(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return ToPosition(std::next(items_.begin(), index));
}

POSITION CObList::Find(CObject* object, POSITION after) const {
    // The search starts behind the given element, so passing the last hit finds the next
    // duplicate.
    auto it = after ? std::next(FromPosition(after)) : items_.begin();
    for (; it != items_.end(); ++it) {
        if (*it == object) {
            return ToPosition(it);
        }
    }
    return nullptr;
}

void CObList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<DWORD>(items_.size()));
        for (CObject* object : items_) {
            ar.WriteObject(object);
        }
        return;
    }
    DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        // Loaded objects are appended in stored order, and elements already in the list stay in
        // front of them.
        AddTail(ar.ReadObject(nullptr));
    }
}
