// The radio's side of the clone protocol, free of I/O and of time: bytes in, replies out, with the
// faults a test may ask for. quellor-radio-sim puts it on a pseudo-terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Faults; a block is counted from 0 (radio address / 8).
struct TSimFaults {
    int NoiseBytes = 0;      // bytes of noise before the handshake acknowledge
    int LateAckMs = 0;       // an acknowledge this much late...
    int LateAckBlock = -1;   // ...after this block (-1: the handshake acknowledge)
    bool NoAnswer = false;   // never answers
    int ShortIdent = -1;     // bytes of the identification reply actually sent (-1: all 16)
    int DropReplyBlock = -1; // no answer to the request or frame of this block
    int WrongAckBlock = -1;  // answers this block with 15 instead of the acknowledge
    int HangUpBlock = -1;    // the line goes dead at this block
    int ExtraReplyBytes = 0; // bytes added to every data reply
};

struct TSimReply {
    std::vector<std::uint8_t> Bytes;
    int DelayMs = 0;     // on top of the turnaround
    bool HangUp = false; // the line goes dead instead of an answer
};

class TSimRadio {
public:
    static constexpr int MemorySize = 368; // radio addresses 0..367
    using TMemory = std::array<std::uint8_t, MemorySize>;

    // `ident`: the four characters of the identification reply.
    TSimRadio(const TMemory& memory, const std::string& ident, const TSimFaults& faults);

    // One byte from the computer; the radio's answer, if any.
    std::optional<TSimReply> Receive(std::uint8_t byte);
    // The line has been quiet for a while: a frame begun is dropped.
    void Idle();

    const TMemory& Memory() const { return Mem; }
    // True once after each session that ended with End or a hang-up.
    bool TakeSessionEnded();
    // A short description of the last frame handled, for the log.
    const std::string& LastEvent() const { return Event; }

private:
    enum class State { Idle, IdentRequest, IdentAck, Command, Frame, DataAck };

    std::optional<TSimReply> Handshake();
    std::optional<TSimReply> FrameComplete();
    std::optional<TSimReply> AckOf(int block);
    std::vector<std::uint8_t> IdentReply() const;

    TMemory Mem;
    std::string Ident;
    TSimFaults Faults;
    State St = State::Idle;
    int Matched = 0; // characters of "PROGRAM" seen in a row
    std::vector<std::uint8_t> FrameBytes;
    std::size_t FrameSize = 0;
    int Block = -1;
    bool Ended = false;
    std::string Event;
};
