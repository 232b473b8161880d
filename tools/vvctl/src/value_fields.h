// The segment's value fields by the names that dump shows, each with the
// command that reads it through the library. vvctl get and vvctl wait name
// fields by this table; the flag and reserved words are not values.
#ifndef VVCTL_VALUE_FIELDS_H_
#define VVCTL_VALUE_FIELDS_H_

#include <span>
#include <string_view>

namespace vvctl {

struct ValueField {
  std::string_view name;     // as dump names the field
  std::string_view command;  // the GetDataByCmd command that answers it
};

inline constexpr ValueField kValueFields[] = {
    {"version", "GetVer"},
    {"userState", "UserState"},
    {"chargeSong", "OpenChargeSong"},
    {"webProxyIp", "GetConfig?section=DNS2CONF&key=webproxyip"},
    {"searchServerDns1", "GetConfig?section=Netsong&key=SearchServerDNS1"},
    {"searchServerDns2", "GetConfig?section=Netsong&key=SearchServerDNS2"},
    {"searchServerDns3", "GetConfig?section=Netsong&key=SearchServerDNS3"},
    {"openImage", "GetConfig?section=QUAX&key=IsOpenImage"},
};

// The field of that exact name, or nullptr.
inline const ValueField* FindValueField(std::string_view name) {
  for (const ValueField& field : kValueFields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace vvctl

#endif  // VVCTL_VALUE_FIELDS_H_
