#include "dvr/key_frame.h"

namespace {

// Looks at each 00 00 01 start code of the bytes in turn: onUnit(position after it) answers 1 or 0 to end
// the search with that answer, -1 to go on. 0 when the bytes end first. Only the start of a picture is read:
// the first slice or VOP decides, so the search stops within its first bytes.
template <typename OnUnit>
bool FirstAnswer(const uint8_t* data, uint32_t length, OnUnit onUnit) {
    for (uint32_t i = 0; i + 3 < length; ++i) {
        if (data[i + 2] > 1) {
            i += 2;  // no start code can begin at i, i + 1 or i + 2
            continue;
        }
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            const int answer = onUnit(i + 3);
            if (answer >= 0)
                return answer == 1;
        }
    }
    return false;
}

// The first slice of an access unit in Annex B form: type 5 is a slice of an IDR picture, type 1 one of
// another picture (parameter sets, SEI and delimiters come before).
bool H264Key(const uint8_t* data, uint32_t length) {
    return FirstAnswer(data, length, [&](uint32_t at) {
        const int type = data[at] & 0x1F;
        return type == 5 ? 1 : type == 1 ? 0 : -1;
    });
}

// The first VOP start code (00 00 01 B6): its two-bit coding type 00 is an I-VOP (VOS, VO and VOL headers
// come before).
bool Mpeg4Key(const uint8_t* data, uint32_t length) {
    return FirstAnswer(data, length, [&](uint32_t at) {
        if (data[at] != 0xB6)
            return -1;
        return at + 1 < length && (data[at + 1] & 0xC0) == 0 ? 1 : 0;
    });
}

// The 22-bit picture start code (0000 0000 0000 0000 1000 00), the 8-bit temporal reference, then PTYPE:
// its bits 6-8 give the source format; for formats 1-5 bit 9 is the coding type (0 intra); format 7 is
// PLUSPTYPE, whose UFEP (3 bits), the optional part (18 bits) when UFEP is 001, then the 3-bit picture
// type (000 intra) follow.
bool H263Key(const uint8_t* data, uint32_t length) {
    if (length < 5 || data[0] != 0 || data[1] != 0 || (data[2] & 0xFC) != 0x80)
        return false;
    // Bits counted from the first byte's most significant bit.
    auto bit = [&](uint32_t n) -> int { return n / 8 < length ? (data[n / 8] >> (7 - n % 8)) & 1 : -1; };
    auto bits = [&](uint32_t from, int count) -> int {
        int value = 0;
        for (int k = 0; k < count; ++k) {
            int b = bit(from + static_cast<uint32_t>(k));
            if (b < 0)
                return -1;
            value = value << 1 | b;
        }
        return value;
    };
    constexpr uint32_t kPtype = 22 + 8;
    int format = bits(kPtype + 5, 3);
    if (format >= 1 && format <= 5)
        return bit(kPtype + 8) == 0;
    if (format != 7)
        return false;
    uint32_t at = kPtype + 8;
    int ufep = bits(at, 3);
    if (ufep < 0)
        return false;
    at += 3 + (ufep == 1 ? 18 : 0);
    return bits(at, 3) == 0;
}

}  // namespace

bool IsKeyFrame(int dvrCodec, const uint8_t* data, uint32_t length) {
    switch (dvrCodec) {
        case KEY_FRAME_CODEC_H264:
            return data != nullptr && H264Key(data, length);
        case KEY_FRAME_CODEC_MPEG4:
        case KEY_FRAME_CODEC_MPEG4_DEFAULT:
            return data != nullptr && Mpeg4Key(data, length);
        case KEY_FRAME_CODEC_H263:
            return data != nullptr && H263Key(data, length);
        default:
            return true;
    }
}
