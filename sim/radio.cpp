// The radio's side of the clone protocol.
#include "radio.h"

#include <algorithm>
#include <utility>

namespace {

// Sent back when the computer's acknowledge of a read reply is not the expected value, or for the
// block set by WrongAckBlock.
constexpr std::uint8_t Ack = 0x06;
constexpr std::uint8_t Nak = 0x15;
// Sent Faults.NoiseBytes times ahead of the handshake acknowledge, as line noise the computer has
// to skip.
constexpr std::uint8_t Noise = 0x00;
constexpr char Program[] = "PROGRAM";
// The length of Program without its terminating zero; Receive counts Matched up to it.
constexpr int ProgramSize = 7;

} // namespace

// Mem and Initial both start as the given memory: Mem takes the writes, while Initial is kept for
// a later swap.
TSimRadio::TSimRadio(const TMemory& memory, const std::string& ident, const TSimFaults& faults)
    : Mem(memory), Initial(memory), Ident(ident), Faults(faults) {
    // Padded with spaces or cut, so the identification reply always has exactly four characters
    // before its band code.
    Ident.resize(4, ' ');
}

bool TSimRadio::TakeSessionEnded() {
    // Reads the flag and clears it in one step, so each end is reported once.
    return std::exchange(Ended, false);
}

void TSimRadio::Idle() {
    // Only a frame in progress is dropped; a handshake state is kept, but a half-matched "PROGRAM"
    // has to start again.
    Matched = 0;
    if (St == State::Frame) {
        St = State::Command;
        FrameBytes.clear();
    }
}

std::array<std::uint8_t, 16> TSimRadio::NextSerial(const std::uint8_t* serial) {
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Bytes 0x00 and 0xFF count as blanks, so an unused tail is trimmed below like spaces.
        text += serial[i] == 0x00 || serial[i] == 0xFF ? ' ' : char(serial[i]);
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    std::size_t digits = text.size();
    // digits ends as the index where the trailing run of digits begins; it equals the size when
    // the text ends in something else or is empty.
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') {
        --digits;
    }
    // No trailing number: "AB" becomes "AB2", and an all-blank serial becomes "2".
    if (digits == text.size()) {
        text += '2';
    } else {
        // Counted up in place, as wide as before: QL24-0009 is followed by QL24-0010.
        std::size_t i = text.size();
        // Counted from the right with a carry: a 9 turns to 0 and the carry moves left, so "A19"
        // becomes "A20".
        while (i > digits) {
            --i;
            if (text[i] != '9') {
                ++text[i];
                break;
            }
            text[i] = '0';
            // The carry ran off the leftmost digit, so the number widens: "A99" becomes "A100".
            if (i == digits) {
                text.insert(digits, 1, '1');
            }
        }
    }
    std::array<std::uint8_t, 16> next{};
    // Padded with spaces to 16 bytes; a text longer than 16 after counting loses its end.
    next.fill(' ');
    for (std::size_t i = 0; i < std::min<std::size_t>(16, text.size()); ++i) {
        next[i] = std::uint8_t(text[i]);
    }
    return next;
}

void TSimRadio::EndOfSession(std::int64_t nowMs) {
    // Taken before the flags are reset below; true only when all 46 blocks were read in this
    // session.
    const bool readAll = std::all_of(SessionRead.begin(), SessionRead.end(), [](bool b) { return b; });
    if (SessionWrote) {
        Written = true;
        if (Faults.RestartMs >= 0) {
            DeafUntil = nowMs + Faults.RestartMs;
        }
    } else if (readAll && Written && Faults.SwapMs >= 0) {
        Written = false;
        DeafUntil = nowMs + Faults.SwapMs;
        SwapPending = true;
        Event += " (the radio is taken away)";
    }
    SessionWrote = false;
    SessionRead.fill(false);
}

std::optional<TSimReply> TSimRadio::Receive(std::uint8_t byte, std::int64_t nowMs) {
    // Bytes in a deaf spell are dropped without changing any state, so a handshake sent then is
    // lost entirely.
    if (Faults.NoAnswer || nowMs < DeafUntil) {
        return std::nullopt;
    }
    if (SwapPending) {
        // The next radio: what the first one held, but for a serial number of its own.
        SwapPending = false;
        // The 16-byte serial at 0x150 is counted on from Initial, which is then updated so each
        // further swap counts on again.
        const auto serial = NextSerial(Initial.data() + 0x150);
        Mem = Initial;
        std::copy(serial.begin(), serial.end(), Mem.begin() + 0x150);
        Initial = Mem;
        // The new radio starts outside any session; this same byte is then handled as a possible
        // start of a handshake.
        St = State::Idle;
        Matched = 0;
        Written = false;
        ++Number;
    }
    if (St == State::Frame) {
        FrameBytes.push_back(byte);
        // Every byte, even a 'P', belongs to the frame until FrameSize bytes are in: 4 for a read,
        // 12 for a write.
        return FrameBytes.size() == FrameSize ? FrameComplete() : std::nullopt;
    }
    // "PROGRAM" starts a session from anywhere outside a frame, so a computer that starts over
    // is answered.
    const bool inHandshake = Matched > 0 || (St != State::Command && St != State::DataAck) || byte == 'P';
    if (inHandshake) {
        if (byte == std::uint8_t(Program[Matched])) {
            if (++Matched == ProgramSize) {
                Matched = 0;
                return Handshake();
            }
            return std::nullopt;
        }
        // A wrong byte that is a 'P' restarts the match at 1, so "PPROGRAM" still matches; any
        // other wrong byte falls through to the switch, so in Command "PW" begins a write frame.
        Matched = byte == 'P' ? 1 : 0;
        if (Matched > 0) {
            return std::nullopt;
        }
    }
    switch (St) {
    case State::IdentRequest:
        if (byte == 0x02) {
            St = State::IdentAck;
            Event = "identification request";
            return TSimReply{IdentReply()};
        }
        break;
    case State::IdentAck:
        if (byte == Ack) {
            St = State::Command;
            Event = "acknowledge";
            return TSimReply{{Ack}};
        }
        break;
    case State::Command:
        // The command byte stays as byte 0; FrameComplete takes the address from bytes 1 and 2,
        // the length from byte 3 and the write data from byte 4 on.
        if (byte == 'R' || byte == 'W') {
            St = State::Frame;
            FrameBytes.assign(1, byte);
            FrameSize = byte == 'R' ? 4 : 12;
        } else if (byte == 'E') {
            St = State::Idle;
            Ended = true;
            Event = "end";
            EndOfSession(nowMs);
        }
        break;
    case State::DataAck:
        if (byte == Ack) {
            St = State::Command;
            // The computer's acknowledge of a read reply is answered through AckOf, so the wrong
            // and late acknowledge faults apply to reads too.
            return AckOf(Block);
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<TSimReply> TSimRadio::Handshake() {
    St = State::IdentRequest;
    SessionWrote = false;
    SessionRead.fill(false);
    Event = "handshake";
    TSimReply r;
    // A negative NoiseBytes counts as none.
    r.Bytes.assign(std::size_t(std::max(0, Faults.NoiseBytes)), Noise);
    r.Bytes.push_back(Ack);
    // LateAckBlock -1 puts the delay on this acknowledge; AckOf only receives blocks of 0 or more,
    // so it never matches -1.
    if (Faults.LateAckBlock < 0) {
        r.DelayMs = Faults.LateAckMs;
    }
    return r;
}

std::vector<std::uint8_t> TSimRadio::IdentReply() const {
    // For ident "AB" the reply is 'P', 'A', 'B', two spaces, the band code from 0x145, two zeros,
    // then eight 0xFF bytes.
    std::vector<std::uint8_t> reply{'P'};
    for (char c : Ident) {
        reply.push_back(std::uint8_t(c));
    }
    reply.push_back(Mem[0x145]); // band code
    reply.resize(16, 0x00);
    std::fill(reply.begin() + 8, reply.end(), 0xFF);
    // Only 0 to 15 cut the reply; any other value sends all 16 bytes.
    if (Faults.ShortIdent >= 0 && Faults.ShortIdent < 16) {
        reply.resize(std::size_t(Faults.ShortIdent));
    }
    return reply;
}

std::optional<TSimReply> TSimRadio::AckOf(int block) {
    TSimReply r{{block == Faults.WrongAckBlock ? Nak : Ack}};
    Event = "acknowledge of block " + std::to_string(block);
    if (block == Faults.LateAckBlock) {
        r.DelayMs = Faults.LateAckMs;
    }
    return r;
}

std::optional<TSimReply> TSimRadio::FrameComplete() {
    // Set first, so a refused or unanswered frame still leaves the radio waiting for the next
    // command.
    St = State::Command;
    const int address = FrameBytes[1] << 8 | FrameBytes[2];
    // The address is read high byte first and must be a whole block inside memory: 360 passes as
    // block 45, while 361 and 368 are refused; a refused frame gets no answer.
    const bool valid = FrameBytes[3] == 8 && address % 8 == 0 && address + 8 <= MemorySize;
    const bool write = FrameBytes[0] == 'W';
    Event = std::string(write ? "write " : "read ") + std::to_string(address);
    if (!valid) {
        Event += " (refused)";
        return std::nullopt;
    }
    Block = address / 8;
    // The hang-up comes before memory is touched, and sets Ended without calling EndOfSession.
    if (Block == Faults.HangUpBlock) {
        Ended = true;
        TSimReply r;
        r.HangUp = true;
        return r;
    }
    if (write) {
        std::copy(FrameBytes.begin() + 4, FrameBytes.end(), Mem.begin() + address);
        SessionWrote = true;
        if (Block == Faults.WrongByteBlock) {
            // The data is stored first, then the lowest bit of the block's first byte is flipped;
            // the acknowledge still follows.
            Mem[std::size_t(address)] ^= 0x01; // one bit falls over
            Event += " (a wrong byte kept)";
        }
    } else {
        // Recorded before the drop below, so a read left unanswered still counts toward reading
        // the whole memory.
        SessionRead[std::size_t(Block)] = true;
    }
    if (Block == Faults.DropReplyBlock) {
        Event += " (no answer)";
        return std::nullopt;
    }
    if (write) {
        return AckOf(Block);
    }
    St = State::DataAck;
    TSimReply r;
    const std::size_t extra = std::size_t(std::max(0, Faults.ExtraReplyBytes));
    // The reply repeats the frame's form with 'W', the same address and length 8, then the 8
    // bytes; any extra bytes stay 0xFF.
    r.Bytes.resize(12 + extra, 0xFF);
    r.Bytes[0] = 'W';
    r.Bytes[1] = FrameBytes[1];
    r.Bytes[2] = FrameBytes[2];
    r.Bytes[3] = 8;
    for (std::size_t i = 0; i < 8; ++i) {
        r.Bytes[4 + i] = Mem[std::size_t(address) + i];
    }
    return r;
}
