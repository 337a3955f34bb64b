// CObList: an ordered list of object pointers, walked by POSITION. The list
// does not own its objects; whoever fills it deletes them. Serialize writes
// the count and then each object with its tag, and reads them back in order.
#pragma once

#include <list>
#include <unordered_map>

#include "fw_object.h"

struct TsListPosition;
typedef TsListPosition* POSITION;

class CObList : public CObject {
  public:
    explicit CObList(int blockSize = 10);
    ~CObList() override;
    CObList(const CObList&) = delete;
    CObList& operator=(const CObList&) = delete;

    int GetCount() const { return static_cast<int>(items_.size()); }
    BOOL IsEmpty() const { return items_.empty(); }
    CObject* GetHead() const { return items_.front(); }
    CObject* GetTail() const { return items_.back(); }
    POSITION AddHead(CObject* object);
    POSITION AddTail(CObject* object);
    CObject* RemoveHead();
    CObject* RemoveTail();
    void RemoveAll() {
        items_.clear();
        index_.clear();
    }

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    CObject* GetNext(POSITION& position) const;
    CObject* GetPrev(POSITION& position) const;
    CObject* GetAt(POSITION position) const;
    void SetAt(POSITION position, CObject* object);
    void RemoveAt(POSITION position);
    POSITION InsertBefore(POSITION position, CObject* object);
    POSITION InsertAfter(POSITION position, CObject* object);
    // The position of the index-th element (0-based), or nullptr.
    POSITION FindIndex(int index) const;
    POSITION Find(CObject* object, POSITION after = nullptr) const;

    void Serialize(CArchive& ar) override;

  private:
    using Items = std::list<CObject*>;
    POSITION ToPosition(Items::const_iterator it) const;
    Items::iterator FromPosition(POSITION position) const;
    Items::iterator Insert(Items::iterator before, CObject* object);
    void Erase(Items::iterator it);

    mutable Items items_;
    // Each element's node by its POSITION, so a position is found at once.
    std::unordered_map<POSITION, Items::iterator> index_;
};
