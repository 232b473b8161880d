// The code pages' conversions over Win32: GetCPInfo, MultiByteToWideChar and
// WideCharToMultiByte.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/utf8.h"
#include "platform/code_page_codec.h"

namespace VuVezodEduVer::platform {

namespace {

class Win32CodePageCodec final : public CodePageCodec {
 public:
  // GetCPInfo fails with ERROR_INVALID_PARAMETER for a code page that the
  // system does not offer; any other error says nothing of the code page.
  CodePageProbe Probe(int code_page) override {
    CPINFO info;
    if (GetCPInfo(static_cast<UINT>(code_page), &info)) return {CodePageProbe::kOffered, {}};
    const DWORD error = GetLastError();
    return {error == ERROR_INVALID_PARAMETER ? CodePageProbe::kNotOffered
                                             : CodePageProbe::kFailed,
            MakeFailure(error, "code page %d", code_page)};
  }

  // One pass over the text by its length: it holds no zero byte, so the
  // result is the same as the conversion of the terminated text.
  std::size_t Decode(int code_page, std::string_view text, WideChar* out,
                     std::size_t capacity) override {
    if (text.empty() || text.size() > INT_MAX) return 0;
    const int written = MultiByteToWideChar(
        static_cast<UINT>(code_page), 0, text.data(), static_cast<int>(text.size()), out,
        static_cast<int>(std::min<std::size_t>(capacity, INT_MAX)));
    return written > 0 ? static_cast<std::size_t>(written) : 0;
  }

  // One character at a time: WideCharToMultiByte writes nothing into a
  // buffer too small for the whole text, and the cut must fall between two
  // characters. GB18030 holds every character (and takes neither flags nor
  // a default-character report); for another code page a character that
  // would become the default or a best fit is refused.
  EncodeResult Encode(int code_page, std::string_view utf8, char* out,
                      std::size_t capacity) override {
    if (!IsUtf8(utf8)) return {};
    const UINT page = static_cast<UINT>(code_page);
    const bool complete_page = code_page == VVE_CODE_PAGE_GB18030;
    EncodeResult result{EncodeResult::kEncoded, 0};
    for (std::size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      const int width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      WCHAR wide[2];
      const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data() + i,
                                            width, wide, 2);
      char bytes[8];
      BOOL defaulted = FALSE;
      const int length =
          units <= 0 ? 0
                     : WideCharToMultiByte(page, complete_page ? 0 : WC_NO_BEST_FIT_CHARS,
                                           wide, units, bytes, sizeof bytes, nullptr,
                                           complete_page ? nullptr : &defaulted);
      if (length <= 0 || defaulted) return {};
      const auto n = static_cast<std::size_t>(length);
      if (result.outcome == EncodeResult::kEncoded && capacity - result.length >= n) {
        std::memcpy(out + result.length, bytes, n);
        result.length += n;
      } else {
        result.outcome = EncodeResult::kCut;
      }
      i += static_cast<std::size_t>(width);
    }
    return result;
  }
};

// Built by constant initialisation (a function's static would take a
// runtime semaphore that no unload gives back) and never destroyed: calls
// may come while the process ends.
union NativeStorage {
  constexpr NativeStorage() : codec() {}
  ~NativeStorage() {}
  Win32CodePageCodec codec;
};
constinit NativeStorage g_native;

}  // namespace

CodePageCodec& NativeCodePageCodec() { return g_native.codec; }

}  // namespace VuVezodEduVer::platform
