// Code images: shared objects of the root loaded with dlopen.
#include "engine_paths.h"
#include "handle_table.h"
#include "ts_engine.h"

#include <dlfcn.h>

namespace {

// Owns the dlopen handle: destroying the object closes the library.
struct Image {
    void* handle = nullptr;
    ~Image() {
        if (handle != nullptr) {
            ::dlclose(handle);
        }
    }
};

tsengine::detail::HandleTable<Image>& Images() {
    static tsengine::detail::HandleTable<Image> table;
    return table;
}

} // namespace

extern "C" HANDLE APIENTRY EngLoadImage(LPWSTR pwszDriver) {
    auto path = tsengine::detail::EnginePath(tsengine::detail::WideArg(pwszDriver));
    if (!path) {
        return nullptr;
    }
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call. RTLD_LOCAL keeps the
    // image's symbols out of the lookup for others, so two drivers may export the same names.
    void* handle = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    auto image = std::make_unique<Image>();
    image->handle = handle;
    return tsengine::detail::FromValue<HANDLE>(Images().Add(std::move(image)));
}

extern "C" PVOID APIENTRY EngFindImageProcAddress(HANDLE hModule, LPSTR lpProcName) {
    Image* image = Images().Find(tsengine::detail::ToValue(hModule));
    if (image == nullptr || lpProcName == nullptr) {
        return nullptr;
    }
    return ::dlsym(image->handle, lpProcName);
}

extern "C" VOID APIENTRY EngUnloadImage(HANDLE hModule) {
    // The removed object is dropped at the end of this statement, which closes the library.
    // Addresses found in it must not be used afterwards. An unknown handle does nothing.
    Images().Remove(tsengine::detail::ToValue(hModule));
}
