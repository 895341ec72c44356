#include "net/YNetworkAddress.h"

#include <string>

#include "core/YStringConvert.h"
#include "core/YException.h"
#include "core/YFormat.h"
#include "platform/YPlatformSocket.h"
#include "system/YFileStream.h"

YString FormatIPv4Address(uint32_t address) {
  // The first octet is the byte at the lowest memory address.
  const auto* octets = reinterpret_cast<const unsigned char*>(&address);
  return (YFormat::FromLiteral("{0}.{1}.{2}.{3}") << octets[0] << octets[1] << octets[2] << octets[3]).GetText();
}

bool ParseIPv4Address(const YString& text, uint32_t& address) {
  const YBuffer chars = GetCharBuffer(text, true);
  address = PlatformParseIPv4(reinterpret_cast<const char*>(chars.GetData()));
  return address != 0xFFFFFFFFu;
}

void YNetworkAddress::SetLocalHostName() {
  std::string name;
  if (!PlatformGetHostName(name)) ThrowException(YString("Could not resolve host network name."), YException::Network);
  HostName = YString::FromCString(name.c_str());
}

void YNetworkAddress::Resolve(const YString& name) {
  uint32_t found = 0;
  std::string official;
  if (!PlatformResolveName(GetSystemPath(name), found, official))
    ThrowException(YFormat::FromLiteral("Could not resolve network name \"{0}\".") << name, YException::Network);
  Address = found;
  HostName = YString::FromCString(official.c_str());
  Valid = 1;
}

void YNetworkAddress::SetAddress(uint32_t address) {
  Address = address;
  Valid = 1;
  std::string name;
  HostName = PlatformReverseLookup(address, name) ? YString::FromCString(name.c_str()) : YString();
}
