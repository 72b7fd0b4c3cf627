// The inputs of the fuzz targets: several files and a key script in one byte string, cut at
// a marker line, so that seeds stay readable and a mutation can grow, drop or join parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/scripted_backend.h"

namespace fuzzing {

inline constexpr std::string_view partMarker = "\n--8<--\n";
// Key script: this byte and the next one n are a spell of n * 40 ms without keys.
inline constexpr std::uint8_t pauseByte = 0xFF;
// Enough for every screen of both programs, few enough that a run stays short.
inline constexpr std::size_t maxKeys = 500;

inline std::string_view asView(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The first byte of an input, which the targets read as flags, and the rest.
struct FlaggedInput {
    std::uint8_t flags = 0;
    std::string_view rest;
};
inline FlaggedInput takeFlags(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    return {data[0], asView(data + 1, size - 1)};
}

// Exactly `count` parts: the missing ones are empty, the last holds the rest, markers and all.
inline std::vector<std::string_view> splitParts(std::string_view input, std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        std::size_t at = input.find(partMarker);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + partMarker.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

inline void pressScript(console::ScriptedBackend& backend, std::string_view script) {
    if (script.size() > maxKeys) script = script.substr(0, maxKeys);
    for (std::size_t i = 0; i < script.size(); ++i) {
        auto byte = static_cast<std::uint8_t>(script[i]);
        if (byte == pauseByte && i + 1 < script.size())
            backend.pause(40L * static_cast<std::uint8_t>(script[++i]));
        else
            backend.press(script.substr(i, 1));
    }
}

// A game index given without its trailing zero bytes is filled up to its full record size,
// so that seeds stay a few KB and mutations still reach every entry.
inline std::string paddedIndex(std::string_view bytes, bool pad) {
    std::string index(bytes);
    constexpr std::size_t indexSize = 2 + 501 * 41;
    if (pad && index.size() < indexSize) index.resize(indexSize, '\0');
    return index;
}

}  // namespace fuzzing
