// The per-process table of kernel handles (files, mappings, finds, processes,
// events, threads).
#pragma once

#include <memory>

#include "winkernel.h"

namespace tskernel {

enum class ObjectKind { File, Mapping, Find, Process, Thread, Event, LocalThread };

struct KernelObject {
    virtual ~KernelObject() = default;
    virtual ObjectKind Kind() const = 0;
};

// Puts an object into the table and answers its new handle (never NULL or INVALID_HANDLE_VALUE).
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or nullptr (with ERROR_INVALID_HANDLE) when the handle is
// unknown or names another kind of object.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle, ObjectKind kind);

template <typename T> std::shared_ptr<T> Lookup(HANDLE handle) {
    return std::static_pointer_cast<T>(LookupHandle(handle, T::kKind));
}

// Drops a handle; false (with ERROR_INVALID_HANDLE) when unknown or of another kind.
bool RemoveHandle(HANDLE handle, ObjectKind kind);
// Drops a handle of any kind but those in `refused`.
bool RemoveAnyHandle(HANDLE handle, ObjectKind refused);

} // namespace tskernel
