/*
 * Stores and loads values, strings and linked objects through a CFile, in the one direction set by
 * the mode. Raw bytes pass through Write and Read, which throw when used against that mode.
 * WriteObject and ReadObject number classes and objects from one running counter in the same
 * order, so an index written on one side finds its entry in loaded_ on the other. Data must
 * therefore be read back in exactly the order in which it was written. Failures leave as
 * exceptions, not as return values.
 */
#include <cstring>
#include <memory>

#include "fw_archive.h"

namespace {

constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
// Marks a long tag: this word, then a DWORD index. Short tags stop at 0x7FFE because a class index
// of 0x7FFF with the class bit added would be 0xFFFF, the new-class tag.
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr DWORD kMaxNameLength = 64;

[[noreturn]] void Fail(int cause) {
    throw CArchiveException(cause);
}

} // namespace

CArchive::CArchive(CFile* file, UINT mode) : file_(file), mode_(mode) {}

void CArchive::Write(const void* data, UINT count) {
    if (mode_ != store) {
        Fail(CArchiveException::readOnly);
    }
    file_->Write(data, count);
}

ULONGLONG CArchive::Remaining() const {
    ULONGLONG length = file_->GetLength();
    ULONGLONG at = file_->GetPosition();
    // A position past the end gives 0; the unsigned subtraction would otherwise wrap to a huge
    // value.
    return at < length ? length - at : 0;
}

void CArchive::Read(void* data, UINT count) {
    if (mode_ != load) {
        Fail(CArchiveException::writeOnly);
    }
    // The size test comes first, so a request larger than the rest of the file fails without
    // reading part of it.
    if (count > Remaining() || file_->Read(data, count) != count) {
        Fail(CArchiveException::endOfFile);
    }
}

void CArchive::WriteCount(DWORD count) {
    // 0xFFFF is the escape value, so the count 65535 itself must use the long form: 65534 goes as
    // one word, 65535 as the escape and a DWORD.
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
    } else {
        *this << static_cast<WORD>(0xFFFF) << count;
    }
}

DWORD CArchive::ReadCount() {
    WORD small = 0;
    *this >> small;
    if (small != 0xFFFF) {
        return small;
    }
    DWORD big = 0;
    *this >> big;
    return big;
}

void CArchive::WriteString(const CString& text) {
    auto length = static_cast<DWORD>(text.GetLength());
    // The limits leave out the values ReadString treats as markers. A length of 254 fits the byte,
    // 255 needs the word, and 65534 (0xFFFE) already takes the DWORD form.
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    Write(text.str().data(), length);
}

CString CArchive::ReadString() {
    BYTE small = 0;
    *this >> small;
    DWORD length = small;
    if (small == 0xFF) {
        WORD mid = 0;
        *this >> mid;
        length = mid;
        if (mid == 0xFFFE) {
            Fail(CArchiveException::generic); // a wide string: never written here
        }
        if (mid == 0xFFFF) {
            *this >> length;
        }
    }
    // Tested before the string is allocated, so a damaged length cannot ask for gigabytes of
    // memory.
    if (length > Remaining()) {
        Fail(CArchiveException::endOfFile);
    }
    std::string text(length, '\0');
    Read(text.data(), length);
    return CString(text);
}

void CArchive::WriteTag(DWORD index, bool isClass) {
    if (index < kBigObjectTag) {
        *this << static_cast<WORD>(isClass ? (kClassTag | index) : index);
    } else {
        *this << kBigObjectTag << (isClass ? (kBigClassTag | index) : index);
    }
}

void CArchive::WriteObject(const CObject* object) {
    if (object == nullptr) {
        *this << kNullTag;
        return;
    }
    // A pointer met before is written as its index, which keeps shared objects shared after
    // loading.
    if (auto it = stored_.find(object); it != stored_.end()) {
        WriteTag(it->second, false);
        return;
    }
    const CRuntimeClass* cls = object->GetRuntimeClass();
    if (cls->m_wSchema == 0xFFFF) {
        Fail(CArchiveException::badClass);
    }
    if (auto it = stored_.find(cls); it != stored_.end()) {
        WriteTag(it->second, true);
    } else {
        auto nameLength = static_cast<WORD>(std::strlen(cls->m_lpszClassName));
        *this << kNewClassTag << static_cast<WORD>(cls->m_wSchema) << nameLength;
        Write(cls->m_lpszClassName, nameLength);
        // With the counter at 1, a new class takes 1 and its object 2; the next object of that
        // class is written with tag 0x8001 and takes 3.
        stored_[cls] = nextIndex_++;
    }
    // Registered before Serialize, so an object that leads back to itself writes an index and does
    // not recurse without end.
    stored_[object] = nextIndex_++;
    // Serialize is not const, but storing does not change the object.
    const_cast<CObject*>(object)->Serialize(*this);
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected) {
    WORD tag = 0;
    *this >> tag;
    if (tag == kNullTag) {
        return nullptr;
    }
    const CRuntimeClass* cls = nullptr;
    if (tag == kNewClassTag) {
        WORD schema = 0;
        WORD nameLength = 0;
        *this >> schema >> nameLength;
        // The name must fit the buffer below, whose extra zeroed byte ends the string for
        // FromName.
        if (nameLength == 0 || nameLength > kMaxNameLength) {
            Fail(CArchiveException::badClass);
        }
        char name[kMaxNameLength + 1] = {};
        Read(name, nameLength);
        cls = CRuntimeClass::FromName(name);
        if (cls == nullptr || cls->m_pfnCreateObject == nullptr) {
            Fail(CArchiveException::badClass);
        }
        if (schema != cls->m_wSchema) {
            Fail(CArchiveException::badSchema);
        }
        // A null object marks the entry as a class; the index checks below depend on this.
        loaded_[nextIndex_++] = {cls, nullptr};
    } else {
        DWORD index = 0;
        bool isClass = false;
        if (tag == kBigObjectTag) {
            DWORD big = 0;
            *this >> big;
            isClass = (big & kBigClassTag) != 0;
            index = big & ~kBigClassTag;
        } else {
            isClass = (tag & kClassTag) != 0;
            index = tag & ~static_cast<DWORD>(kClassTag);
        }
        auto it = loaded_.find(index);
        if (it == loaded_.end()) {
            Fail(CArchiveException::badIndex);
        }
        if (!isClass) {
            // An object met before: the same object again.
            if (it->second.object == nullptr) {
                Fail(CArchiveException::badIndex);
            }
            if (expected && !it->second.object->IsKindOf(expected)) {
                Fail(CArchiveException::badClass);
            }
            // The caller gets a pointer it has received before, so the object must still be
            // deleted only once.
            return it->second.object;
        }
        if (it->second.object != nullptr) {
            Fail(CArchiveException::badIndex); // an object's index used as a class
        }
        cls = it->second.cls;
    }
    if (expected && !cls->IsDerivedFrom(expected)) {
        Fail(CArchiveException::badClass);
    }
    std::unique_ptr<CObject> object(cls->CreateObject());
    if (!object) {
        throw CMemoryException();
    }
    // Entered before Serialize, as in WriteObject, so the numbering agrees and references back to
    // this object resolve while it is still being loaded.
    loaded_[nextIndex_++] = {cls, object.get()};
    object->Serialize(*this);
    return object.release();
}
