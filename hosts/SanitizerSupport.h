#pragma once
// Sanitizer builds only: keeps every loaded shared library loaded until the
// process ends. The GL driver is unloaded when the context goes, and the leak
// checker, which runs at exit, could then no longer name the library of the
// driver's own leftovers, so they could not be told apart from ours.
// Does nothing in other builds.

namespace host {

void keepLoadedLibrariesForLeakReports();

}  // namespace host
