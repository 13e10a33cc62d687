#pragma once
// A disk that misbehaves on demand, for the store's tests: an SQLite file
// layer over the real one, installed as the default while the object lives.
// Works the same when the tests run as root, where file modes prove nothing.

namespace faulty_disk {

enum class Fault {
    None,
    Full,        // every write fails as on a full disk (also growing the shared memory)
    ReadOnly,    // files open read-only and the folder reports itself not writable
    Unreadable,  // reads fail with an I/O error
};

class Install {
public:
    Install();
    ~Install();
    Install(const Install&) = delete;
    Install& operator=(const Install&) = delete;
    void set(Fault fault);
};

}  // namespace faulty_disk
