#include "core/YCallbackList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs in order with each entry's position; on destruction the owned object
// goes first, then every entry's release in order.
TEST(YCallbackList, RunsInOrderAndReleasesAfterTheOwnedObject) {
  std::string log;
  {
    YCallbackList list;
    for (char name : std::string("abc")) {
      list.Add([&log, name](int32_t index) { log += std::string(1, name) + std::to_string(index); },
               [&log, name] { log += std::string("~") + name; });
    }
    list.Add(nullptr);  // an entry without operations is skipped
    struct Owned {
      std::string* Log = nullptr;
      ~Owned() { *Log += "owned;"; }
    };
    auto owned = std::make_shared<Owned>();
    owned->Log = &log;
    list.SetOwned(std::move(owned));
    EXPECT_EQ(list.GetCount(), 4);
    list.Run();
    log += "|";
    list.Run();
    log += "|";
  }
  EXPECT_EQ(log, "a0b1c2|a0b1c2|owned;~a~b~c");
}

}  // namespace
