#pragma once
// The product's bundle of the build tree (TARNWICK_VST3_BUNDLE, defined by the
// programs that load it), opened as our test host opens it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <dlfcn.h>

#include "YVST3TestHost.h"

#ifndef TARNWICK_VST3_BUNDLE
#define TARNWICK_VST3_BUNDLE ""
#endif

namespace ProductBundle {

inline const char* BundlePath() { return TARNWICK_VST3_BUNDLE; }

// False, with a failure reported, when the bundle was not built.
inline bool RequireProductBundle() {
  std::error_code error;
  if (*BundlePath() && std::filesystem::exists(BundlePath(), error)) return true;
  ADD_FAILURE() << "the product bundle '" << BundlePath() << "' is missing: build the target tarnwick_shared";
  return false;
}

// The framework keeps process-wide pools (XML nodes) that live until the
// process ends; unloading the library would leave them unreachable, which the
// leak checker reports at exit. The library stays loaded once it was.
inline void KeepLibraryLoaded() {
  static void* handle = [] {
    const std::string library = YVST3Module::FindLibrary(BundlePath());
    return library.empty() ? nullptr : dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  }();
  static_cast<void>(handle);
}

// Loads the bundle into the host and makes its one class, processing blocks
// of up to 256 samples at 48 kHz, active and processing.
inline void StartProduct(YVST3TestHost& host, std::unique_ptr<YVST3TestPlugin>& plugin) {
  KeepLibraryLoaded();
  ASSERT_TRUE(host.LoadBundle(BundlePath())) << host.LastError();
  ASSERT_EQ(host.Classes().size(), 1u);
  plugin = host.CreatePlugin(host.Classes()[0].cid);
  ASSERT_TRUE(plugin) << host.LastError();
  ASSERT_EQ(plugin->SetupProcessing(48000.0, 256), YVST3::kResultOk);
  ASSERT_EQ(plugin->SetActive(true), YVST3::kResultOk);
  ASSERT_EQ(plugin->SetProcessing(true), YVST3::kResultOk);
}

}  // namespace ProductBundle
