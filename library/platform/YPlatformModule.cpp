#include "platform/YPlatformModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

bool PlatformGetExecutablePath(std::string& path) {
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return false;
    if (size_t(length) < buffer.size()) {
      path.assign(buffer.data(), size_t(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);  // the name may have been cut: try again larger
  }
}

bool PlatformGetModulePath(const void* address, std::string& path) {
  Dl_info info{};
  link_map* map = nullptr;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
    errno = ENOENT;
    return false;
  }
  // The program itself has an empty loader name (dladdr would report argv[0],
  // which may be relative or a name found along PATH).
  if (map == nullptr || map->l_name == nullptr || map->l_name[0] == 0) return PlatformGetExecutablePath(path);
  path = map->l_name;
  return true;
}

bool PlatformGetLibraryPath(std::string& path) {
  return PlatformGetModulePath(reinterpret_cast<const void*>(&PlatformGetLibraryPath), path);
}
