#include "plugin/YPluginCreationInfo.h"

#include "system/YModule.h"

YPluginCreationInfo::YPluginCreationInfo(const YString& product, const YString& sub)
    : module(YModule::Find(product.View())), productName(product), subName(sub) {}
