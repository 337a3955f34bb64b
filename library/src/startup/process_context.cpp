/*
 * Keeps this process's one context, built at the first Process call, and the resolver for
 * port-library entry points.
 */
#include "process_context.h"

namespace tslib {
namespace {
PortResolver g_resolver;
}

ProcessContext& Process() {
    static ProcessContext context;
    return context;
}

void SetPortLibraryResolver(PortResolver resolver) {
    g_resolver = std::move(resolver);
}

const PortResolver& PortLibraryResolver() {
    return g_resolver;
}

} // namespace tslib
