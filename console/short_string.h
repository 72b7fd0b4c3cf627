// ShortString<N>: a length byte and N bytes of code page 437 text, 1 + N bytes in all.
// Storing a longer text keeps its first N characters.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

template <int N>
struct ShortString {
    static_assert(N >= 1 && N <= 255);
    static constexpr int capacity = N;

    std::uint8_t length = 0;
    std::array<char, N> chars{};

    constexpr ShortString() = default;
    constexpr ShortString(std::string_view text) { assign(text); }

    constexpr void assign(std::string_view text) {
        length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), N));
        std::copy_n(text.begin(), length, chars.begin());
    }
    constexpr void clear() { length = 0; }
    constexpr std::string_view view() const { return {chars.data(), length}; }
    constexpr operator std::string_view() const { return view(); }
    constexpr bool empty() const { return length == 0; }
    constexpr int size() const { return length; }
    // The character at 1-based position i, as DOS strings count; 0 past the end.
    constexpr std::uint8_t at(int i) const {
        return i >= 1 && i <= length ? static_cast<std::uint8_t>(chars[i - 1]) : 0;
    }
    std::string str() const { return std::string(view()); }

    friend constexpr bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
};

static_assert(sizeof(ShortString<40>) == 41);
static_assert(sizeof(ShortString<255>) == 256);

}  // namespace console
