#include "digest/native_file.hpp"
#include "digest/native_path.hpp"
#include "digest/storage.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace digest {

namespace {

std::string DeviceNumber(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// The block device's folder in /sys: by its number, or, for a file system that has a number of
// its own (btrfs, overlays), through the device its mount names.
std::string DeviceFolder(dev_t device) {
    const std::string number = DeviceNumber(device);
    std::string folder = "/sys/dev/block/" + number;
    if (access(folder.c_str(), F_OK) == 0)
        return folder;
    std::ifstream mounts("/proc/self/mountinfo");
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, mounted;
        fields >> id >> parent >> mounted;
        const std::size_t dash = line.find(" - ");
        if (mounted != number || dash == std::string::npos)
            continue;
        std::istringstream tail(line.substr(dash + 3));
        std::string type, source;
        tail >> type >> source;
        char real[PATH_MAX];
        if (source.rfind("/dev/", 0) != 0 || !realpath(source.c_str(), real))
            return {};
        const std::string name(real);
        return "/sys/class/block/" + name.substr(name.rfind('/') + 1);
    }
    return {};
}

// "1" in the device's queue, or in its disk's for a partition.
bool Rotational(const std::string& folder) {
    for (const char* queue : {"/queue/rotational", "/../queue/rotational"}) {
        std::ifstream flag(folder + queue);
        char c = 0;
        if (flag >> c)
            return c == '1';
    }
    return false;
}

// Every page of the file's start is in memory: a file read already is cached whole or not at
// all, more often than not, and a huge file costs no huge table of its pages.
bool AllCached(int fd, off_t fileSize) {
    const off_t size = std::min<off_t>(fileSize, off_t(256) << 20);
    if (size <= 0)
        return true;
    void* map = mmap(nullptr, std::size_t(size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return false;
    const long page = sysconf(_SC_PAGESIZE);
    std::string resident((std::size_t(size) + std::size_t(page) - 1) / std::size_t(page), '\0');
    bool all =
        mincore(map, std::size_t(size), reinterpret_cast<unsigned char*>(resident.data())) == 0;
    for (std::size_t i = 0; all && i < resident.size(); ++i)
        all = (resident[i] & 1) != 0;
    munmap(map, std::size_t(size));
    return all;
}

} // namespace

bool MustReadOneAtATime(const std::vector<std::u16string>& paths) {
    bool deviceKnown = false;
    for (const std::u16string& path : paths) {
        const auto bytes = NativePath(path);
        if (!bytes)
            continue;
        // Non-blocking, as every open of the digest: no FIFO holds the check.
        const int fd = open(bytes->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat status {};
        bool cached = true;
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
            if (!deviceKnown) {
                deviceKnown = true;
                const std::string folder = DeviceFolder(status.st_dev);
                if (folder.empty() || !Rotational(folder)) {
                    close(fd);
                    return false;
                }
            }
            cached = AllCached(fd, status.st_size);
        }
        close(fd);
        if (!cached)
            return true;
    }
    return false;
}

} // namespace digest
