// A program over vve.hpp alone, built with each compiler and standard
// library at hand: "publish" publishes every value, prints "published" and
// holds the segment until standard input gives a line or ends; "read" checks
// every value in another process. Exit status 0 when every check passed.
// The C# binding's test peer publishes and reads the same values, so that
// either reads what the other published.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>

#include "vve.hpp"

namespace {

int failed = 0;

void Check(bool ok, const char* what) {
  std::cout << (ok ? "ok: " : "FAILED: ") << what << "\n";
  if (!ok) ++failed;
}

const char kUserState[] = "\xE4\xBD\xA0\xE5\xA5\xBD from a peer";  // UTF-8
const char16_t kUserStateUtf16[] = u"\u4F60\u597D from a peer";
// Beyond the BMP: GB18030 holds it; GBK, the code page where GB18030 is
// missing (Wine), refuses it and stores nothing.
const char kBeyondBmp[] = "dns3.\xF0\x9F\x98\x80";
const char16_t kBeyondBmpUtf16[] = u"dns3.\U0001F600";
#if defined(_WIN32)
constexpr bool kMayBeRefused = true;
#else
constexpr bool kMayBeRefused = false;
#endif

int Publish() {
  vve::Session session;
  Check(session.was_new(), "was_new: this process created the segment");
  Check(session.set_version("2.4.1-peer"), "set_version");
  Check(session.set_user_state(kUserState), "set_user_state");
  Check(session.set_charge_song(true), "set_charge_song");
  Check(session.set_config("Netsong", "SearchServerDNS1", "dns1.example.cn"), "set_config");
  Check(!session.set_config("Netsong", "SearchServerDNS2", std::string(128, 'x')),
        "set_config refuses a value of 128 bytes");
  Check(session.set_config("Netsong", "SearchServerDNS3", kBeyondBmp) || kMayBeRefused,
        "set_config beyond the BMP");
  std::cout << (failed == 0 ? "published" : "not published") << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return failed;
}

int Read() {
  Check(vve::library_version() == VVE_VERSION, "library_version is the header's VVE_VERSION");
  Check(vve::segment_status() == vve::SegmentStatus::not_initialised,
        "segment_status before a session");
  vve::Session first;
  Check(!first.was_new(), "was_new: joined the publisher's segment");
  Check(vve::segment_status() == vve::SegmentStatus::linked, "segment_status while held");
  vve::Answer version = first.query("GetVer");
  Check(version.code == VVE_ANSWERED && version.text == "2.4.1-peer", "query GetVer");
  vve::WideAnswer wide = first.query(u"UserState");
  Check(wide.code == VVE_ANSWERED && wide.text == kUserStateUtf16, "query u\"UserState\"");
#if defined(_WIN32)
  wide = first.query(L"UserState");
  Check(wide.code == VVE_ANSWERED && wide.text == kUserStateUtf16, "query L\"UserState\"");
#endif
  {
    // A second hold in the same process, moved: ending it ends no other.
    vve::Session second;
    vve::Session moved = std::move(second);
    Check(moved.query("UserState").text == kUserState, "query UserState in a second session");
  }
  Check(first.query("OpenChargeSong").text == "1", "the first session still holds");
  vve::Answer config = first.query("GetConfig?section=netsong&key=searchserverdns1");
  Check(config.code == VVE_ANSWERED && config.text == "dns1.example.cn", "query GetConfig");
  const vve::Answer beyond = first.query("GetConfig?section=netsong&key=searchserverdns3");
  const vve::WideAnswer beyond_wide = first.query(u"GetConfig?section=netsong&key=searchserverdns3");
  Check((beyond.text == kBeyondBmp && beyond_wide.text == kBeyondBmpUtf16) ||
            (kMayBeRefused && beyond.text.empty() && beyond_wide.text.empty()),
        "a value beyond the BMP reads back as UTF-8 and UTF-16");
  std::uint64_t generation = first.generation();
  Check(generation != 0, "generation while held");
  Check(!first.wait_for_change(std::chrono::milliseconds(-5), generation),
        "wait_for_change: a negative time is 0, nothing changed");
  Check(first.set_charge_song(true), "set_charge_song with the value it has");
  Check(first.wait_for_change(std::chrono::hours(24 * 365), generation) &&
            generation == first.generation(),
        "wait_for_change: a store of another generation ends a wait of a year at once");
  Check(first.query("SetCache").code == VVE_CACHE_OR_FILE_COMMAND, "query SetCache");
  Check(first.query("NoSuchCommand").code == VVE_NOT_ANSWERED, "query an unknown name");
  Check(first.query("GetVer\xFF").code == VVE_NOT_ANSWERED, "query refuses invalid UTF-8");
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "publish" && mode != "read") {
    std::cerr << "usage: " << argv[0] << " publish|read\n";
    return 2;
  }
  try {
    const int result = mode == "publish" ? Publish() : Read();
    std::cout << result << " failed\n";
    return result == 0 ? 0 : 1;
  } catch (const vve::Error& error) {
    std::cout << "FAILED: vve::Session: " << error.what() << "\n";
    return 1;
  }
}
