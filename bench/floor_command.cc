#include "floor_command.h"

#include <emmintrin.h>

#include <cstring>

#include "segment/shared_segment.h"

namespace VuVezodEduVer::bench {

namespace {

constexpr std::size_t kTextWidth = 128;

// The first position of [p, end) that holds A, B or C, eight UTF-16 units
// at a time.
template <char16_t A, char16_t B, char16_t C>
[[gnu::always_inline]] inline const char16_t* Scan(const char16_t* p, const char16_t* end) {
  using Char = char16_t;
  constexpr Char a = A, b = B, c = C;
  constexpr std::ptrdiff_t kStep = 16 / sizeof(Char);
  for (; end - p >= kStep; p += kStep) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(a)),
                                  _mm_cmpeq_epi16(units, _mm_set1_epi16(b))),
                     _mm_cmpeq_epi16(units, _mm_set1_epi16(c)));
    if (const int mask = _mm_movemask_epi8(hits)) {
      return p + __builtin_ctz(static_cast<unsigned>(mask)) / sizeof(Char);
    }
  }
  for (; p != end; ++p) {
    if (*p == a || *p == b || *p == c) return p;
  }
  return end;
}

// Whether the n units at p are the literal, compared as one block of
// constant size.
template <std::size_t N>
bool Is(const char16_t* p, std::size_t n, const char16_t (&literal)[N]) {
  return n == N - 1 && std::memcmp(p, literal, sizeof literal - sizeof literal[0]) == 0;
}

// A lower-case ASCII literal of at most 16 units and the bits that fold A-Z
// onto it: a unit t matches when (t | fold) == lower.
template <typename Char>
struct Folded {
  std::size_t size = 0;
  Char lower[16] = {};
  Char fold[16] = {};
};

template <typename Char>
constexpr Folded<Char> Fold(const char* lower) {
  Folded<Char> f;
  for (; lower[f.size] != 0; ++f.size) {
    const char c = lower[f.size];
    f.lower[f.size] = static_cast<Char>(c);
    f.fold[f.size] = static_cast<Char>(c >= 'a' && c <= 'z' ? 0x20 : 0);
  }
  return f;
}

template <typename Word, typename Char>
[[gnu::always_inline]] inline bool SameFolded(const Char* p, const Folded<Char>& f, std::size_t i) {
  Word t, fold, lower;
  std::memcpy(&t, p + i, sizeof t);
  std::memcpy(&fold, f.fold + i, sizeof fold);
  std::memcpy(&lower, f.lower + i, sizeof lower);
  return static_cast<Word>(t | fold) == lower;
}

// Whether the n units at p match `f` ignoring the case of A-Z: 8-byte words,
// the last overlapping the one before; 4-byte ones for shorter texts.
template <typename Char>
[[gnu::always_inline]] inline bool MatchesFolded(const Char* p, std::size_t n, const Folded<Char>& f) {
  if (n != f.size) return false;
  constexpr std::size_t kWord = 8 / sizeof(Char);
  constexpr std::size_t kHalf = 4 / sizeof(Char);
  if (n >= kWord) {
    for (std::size_t i = 0; i + kWord < n; i += kWord) {
      if (!SameFolded<std::uint64_t>(p, f, i)) return false;
    }
    return SameFolded<std::uint64_t>(p, f, n - kWord);
  }
  if (n >= kHalf) {
    return SameFolded<std::uint32_t>(p, f, 0) && SameFolded<std::uint32_t>(p, f, n - kHalf);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (static_cast<Char>(p[i] | f.fold[i]) != f.lower[i]) return false;
  }
  return true;
}

template <typename Char>
struct Literals {
  static constexpr Folded<Char> kDns2Conf = Fold<Char>("dns2conf");
  static constexpr Folded<Char> kWebProxyIp = Fold<Char>("webproxyip");
  static constexpr Folded<Char> kQuax = Fold<Char>("quax");
  static constexpr Folded<Char> kIsOpenImage = Fold<Char>("isopenimage");
  static constexpr Folded<Char> kNetsong = Fold<Char>("netsong");
  static constexpr Folded<Char> kSearchServerDns = Fold<Char>("searchserverdns");
};

// The field that a section and key address.
struct Row {
  std::size_t offset = 0;  // 0: none
  std::size_t width = 0;
  bool image = false;
};

template <typename Char>
[[gnu::always_inline]] inline Row MatchRow(const Char* section, std::size_t section_size, const Char* key,
             std::size_t key_size) {
  using L = Literals<Char>;
  switch (key_size) {
    case 10:
      if (MatchesFolded(key, key_size, L::kWebProxyIp) &&
          MatchesFolded(section, section_size, L::kDns2Conf)) {
        return {offsetof(SharedSegment, webProxyIp), kTextWidth, false};
      }
      break;
    case 11:
      if (MatchesFolded(key, key_size, L::kIsOpenImage) &&
          MatchesFolded(section, section_size, L::kQuax)) {
        return {offsetof(SharedSegment, openImage), sizeof(SharedSegment::openImage), true};
      }
      break;
    case 16:
      if (MatchesFolded(key, 15, L::kSearchServerDns) && key[15] >= '1' && key[15] <= '3' &&
          MatchesFolded(section, section_size, L::kNetsong)) {
        constexpr std::size_t kStride =
            offsetof(SharedSegment, searchServerDns2) - offsetof(SharedSegment, searchServerDns1);
        return {offsetof(SharedSegment, searchServerDns1) +
                    static_cast<std::size_t>(key[15] - '1') * kStride,
                kTextWidth, false};
      }
      break;
  }
  return {};
}

enum class Answer { kNone, kVersion, kUserState, kChargeSong, kConfig, kCode2, kCode4 };

Answer Lookup(const char16_t* name, std::size_t n) {
  switch (n) {
    case 6:
      if (Is(name, n, u"GetVer")) return Answer::kVersion;
      if (Is(name, n, u"Resize")) return Answer::kCode4;
      break;
    case 8:
      if (Is(name, n, u"SetCache") || Is(name, n, u"GetCache") || Is(name, n, u"ReadFile")) {
        return Answer::kCode2;
      }
      break;
    case 9:
      if (Is(name, n, u"GetConfig")) return Answer::kConfig;
      if (Is(name, n, u"UserState")) return Answer::kUserState;
      break;
    case 10:
      if (Is(name, n, u"GetVersion")) return Answer::kVersion;
      break;
    case 11:
      if (Is(name, n, u"domComplete") || Is(name, n, u"LogRealTime")) return Answer::kCode4;
      break;
    case 12:
      if (Is(name, n, u"showwindowex")) return Answer::kCode4;
      break;
    case 14:
      if (Is(name, n, u"OpenChargeSong")) return Answer::kChargeSong;
      break;
  }
  return Answer::kNone;
}

// The row that the "section" and "key" items of a parameter text name (the
// last of each winning), read up to its first NUL.
[[gnu::always_inline]] inline Row ConfigRow(const char16_t* p, const char16_t* end) {
  const char16_t* section = nullptr;
  const char16_t* key = nullptr;
  std::size_t section_size = 0, key_size = 0;
  while (p != end) {
    while (*p == u'=') {
      if (++p == end) return {};
    }
    const char16_t* name_end = Scan<u'=', u'&', u'\0'>(p, end);
    const char16_t* item_end = name_end;
    if (name_end != end && *name_end == u'=') {
      item_end = Scan<u'&', u'\0', u'\0'>(name_end + 1, end);
      const std::size_t n = static_cast<std::size_t>(name_end - p);
      const std::size_t size = static_cast<std::size_t>(item_end - name_end - 1);
      if (Is(p, n, u"section")) {
        section = name_end + 1;
        section_size = size;
      } else if (Is(p, n, u"key")) {
        key = name_end + 1;
        key_size = size;
      }
    }
    if (item_end == end || *item_end == u'\0') break;
    p = item_end + 1;
  }
  if (section == nullptr || key == nullptr) return {};
  return MatchRow(section, section_size, key, key_size);
}

}  // namespace

std::uint32_t FloorQuery(FloorSegment& floor, FloorLock lock, std::u16string_view command,
                         WideText& answer) {
  const char16_t* const begin = command.data();
  const char16_t* const end = begin + command.size();
  const char16_t* const stop = Scan<u'?', u'\0', u'\0'>(begin, end);
  const char16_t* question = stop;
  if (stop != end && *stop == u'\0') question = Scan<u'?', u'?', u'?'>(stop + 1, end);

  std::size_t offset = 0, width = 0;
  std::uint32_t code = 1;
  switch (Lookup(begin, static_cast<std::size_t>(stop - begin))) {
    case Answer::kNone:
      return 3;
    case Answer::kVersion:
      offset = offsetof(SharedSegment, version);
      width = sizeof(SharedSegment::version);
      break;
    case Answer::kUserState:
      offset = offsetof(SharedSegment, userState);
      width = sizeof(SharedSegment::userState);
      break;
    case Answer::kChargeSong:
      offset = offsetof(SharedSegment, chargeSong);
      width = sizeof(SharedSegment::chargeSong);
      break;
    case Answer::kConfig: {
      const Row row = question != end ? ConfigRow(question + 1, end) : Row{};
      offset = row.offset;
      width = row.width;
      code = offset != 0 ? 1 : 3;
      break;
    }
    case Answer::kCode2:
      code = 2;
      break;
    case Answer::kCode4:
      code = 4;
      break;
  }
  if (offset == 0) {
    if (!floor.Touch(lock)) return 3;
    answer.clear();
    return code;
  }
  return floor.Read(lock, offset, width, answer) ? code : 3;
}

int FloorSetConfig(FloorSegment& floor, FloorLock lock, std::string_view section,
                   std::string_view key, std::string_view value, bool journal) {
  if (value.size() >= kTextWidth) return 0;
  Row row = MatchRow(section.data(), section.size(), key.data(), key.size());
  if (row.offset == 0) {
    // Only texts with a zero byte inside can match once cut there.
    const auto text_size = [](std::string_view s) {
      const void* zero = s.empty() ? nullptr : std::memchr(s.data(), 0, s.size());
      return zero == nullptr ? s.size()
                             : static_cast<std::size_t>(static_cast<const char*>(zero) - s.data());
    };
    row = MatchRow(section.data(), text_size(section), key.data(), text_size(key));
  }
  if (row.offset == 0 || (row.image && value.empty())) return floor.Touch(lock) ? 1 : 0;
  if (row.image) {
    return floor.WriteSwitch(lock, offsetof(SharedSegment, openImageSet), value[0], journal) ? 1
                                                                                          : 0;
  }
  return floor.WriteText(lock, row.offset, row.width, value, journal) ? 1 : 0;
}

}  // namespace VuVezodEduVer::bench
