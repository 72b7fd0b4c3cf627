// The key decoder on any bytes at any times: the first byte picks the dialect and the Esc
// delay, then each chunk is a gap in milliseconds, a length and the bytes of one read.
// Whatever arrives, a deadline once reached settles what is held (no endless wait), nothing
// stays held at the end, and the keys come out whole (no 0 without its scan code).
#include <cstdlib>
#include <string>

#include "console/terminal/key_decoder.h"
#include "fuzz_input.h"

using console::KeyDecoder;
using console::Millis;

namespace {

// A terminal that waits for the next bytes settles held ones when their deadline comes first.
void settleUntil(KeyDecoder& decoder, Millis now) {
    for (int settled = 0; auto due = decoder.deadline(); ++settled) {
        if (*due > now) return;
        if (settled > 4) std::abort();  // expiring at the deadline holds the bytes still
        decoder.expire(*due);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto [setup, input] = fuzzing::takeFlags(data, size);
    KeyDecoder decoder(setup & 1 ? console::KeyDialect::ShiftedF11 : console::KeyDialect::Xterm, (setup >> 1) % 100);
    std::string keys;
    Millis now = 1000;
    auto drain = [&] {
        while (auto key = decoder.takeKey()) keys += static_cast<char>(*key);
    };
    while (input.size() >= 2) {
        now += static_cast<std::uint8_t>(input[0]);
        std::size_t length = static_cast<std::uint8_t>(input[1]) % 16;
        input.remove_prefix(2);
        std::string_view chunk = input.substr(0, length);
        input.remove_prefix(chunk.size());
        settleUntil(decoder, now);
        decoder.feed(chunk, now);
        drain();
    }
    settleUntil(decoder, now + 100000);
    if (decoder.deadline()) std::abort();  // bytes held after every deadline passed
    drain();
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == '\0' && ++i == keys.size()) std::abort();  // a 0 without its scan code
    return 0;
}
