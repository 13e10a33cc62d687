/*
 * Walks the loaded shared objects in address-sanitizer builds and reopens each named one with a
 * flag that prevents unloading.
 */
#include "hosts/SanitizerSupport.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORALNEST_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORALNEST_LEAK_CHECKED 1
#endif
#endif

#ifdef CORALNEST_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace host {

void keepLoadedLibrariesForLeakReports() {
#ifdef CORALNEST_LEAK_CHECKED
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // RTLD_NOLOAD only touches what is already loaded; RTLD_NODELETE keeps it.
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets the walk go on; any other value would stop it at this library.
            return 0;
        },
        nullptr);
#endif
}

}  // namespace host
